# Sourced by run.sh and test.sh: installs the Debian packages the build needs when they are missing.
TOLVAN_PACKAGES="cmake ninja-build make ccache g++ qt6-base-dev librsvg2-bin libgl-dev libbenchmark-dev fonts-wine fonts-dejavu-core libxcb1-dev libx11-dev"
# The install-tree tests: the desktop's validators, man, an X server with xdotool and xprop for the
# window class; the screen-reader test: a session bus, the AT-SPI bus and pyatspi as the reader.
TOLVAN_PACKAGES="$TOLVAN_PACKAGES desktop-file-utils appstream man-db xvfb xauth xclip xdotool x11-utils dbus at-spi2-core python3-pyatspi"
# The session-manager test (tests/ui/tst_session_manager) runs an X11 session manager of its own on libSM and libICE.
TOLVAN_PACKAGES="$TOLVAN_PACKAGES libsm-dev libice-dev"
# The Wayland tests: weston (its headless backend) as the compositor, Qt's wayland platform, and
# wl-clipboard as another Wayland client.
TOLVAN_PACKAGES="$TOLVAN_PACKAGES weston qt6-wayland wl-clipboard"
# The look tests (tests/ui/tst_appearance): the platform themes of desktops that are not KDE, qt6ct with its
# colour schemes and gtk3's.
TOLVAN_PACKAGES="$TOLVAN_PACKAGES qt6ct qt6-gtk-platformtheme"
# The killed-save test (tests/ui/tst_killed_save): strace kills the program at the rename of its save.
TOLVAN_PACKAGES="$TOLVAN_PACKAGES strace"
# CI's fuzz step (scripts/ci/fuzz_smoke.sh) builds the libFuzzer targets with the distribution's default
# clang; its sanitizer and libFuzzer runtime comes in a package named after clang's major version
# (tolvan_install_fuzz_deps).
TOLVAN_FUZZ_PACKAGES="clang"
# scripts/windows.sh: the mingw-w64 cross compiler, Wine on Xvfb to run the Windows tests, makensis for the
# installer, and xz for the Qt archive.
TOLVAN_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xauth xdotool imagemagick nsis xz-utils"

# tolvan_install_deps [package...]: the given packages, or the build's when none are given.
tolvan_install_deps() {
    local missing=""
    for p in ${*:-$TOLVAN_PACKAGES}; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing missing packages:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing || return 1
}

# tolvan_install_fuzz_deps: clang, and the runtime package of the version that `clang` is.
tolvan_install_fuzz_deps() {
    tolvan_install_deps $TOLVAN_FUZZ_PACKAGES || return 1
    local major
    major="$(clang -dumpversion | cut -d. -f1)" || return 1
    tolvan_install_deps "libclang-rt-$major-dev"
}

# ON under CI (CI set), where warnings are errors; OFF for a build by hand, which goes on past them.
tolvan_werror() {
    if [ -n "${CI:-}" ]; then echo ON; else echo OFF; fi
}

tolvan_build() {
    local dir="$1"; shift
    # ccache keeps the object files of earlier builds (the normal, sanitizer and Windows builds of one
    # run share nothing, but a second run on the same machine rebuilds little).
    local launcher=""
    command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    CCACHE_BASEDIR="$TOLVAN_ROOT" CCACHE_NOHASHDIR=1 cmake -S "$TOLVAN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher "$@" || return 1
    # TOLVAN_BUILD_TARGETS, when set, names the targets to build instead of all.
    CCACHE_BASEDIR="$TOLVAN_ROOT" CCACHE_NOHASHDIR=1 cmake --build "$dir" -j2 ${TOLVAN_BUILD_TARGETS:+--target $TOLVAN_BUILD_TARGETS} || return 1
}
