# Sourced by run.sh and test.sh: installs the Debian packages the build needs when they are missing.
TOLVAN_PACKAGES="cmake ninja-build ccache g++ qt6-base-dev librsvg2-bin libgl-dev libbenchmark-dev fonts-wine fonts-dejavu-core"
# scripts/windows.sh: the mingw-w64 cross compiler, and Wine on Xvfb to run the Windows tests.
TOLVAN_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xauth xdotool imagemagick"

# tolvan_install_deps [packages...]: the given packages, or TOLVAN_PACKAGES.
tolvan_install_deps() {
    local missing=""
    local packages="${*:-$TOLVAN_PACKAGES}"
    for p in $packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing missing packages:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing || return 1
}

tolvan_build() {
    local dir="$1"; shift
    # ccache keeps the object files of earlier builds (the normal, sanitizer and Windows builds of one
    # run share nothing, but a second run on the same machine rebuilds little).
    local launcher=""
    command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    CCACHE_BASEDIR="$TOLVAN_ROOT" CCACHE_NOHASHDIR=1 cmake -S "$TOLVAN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher "$@" || return 1
    CCACHE_BASEDIR="$TOLVAN_ROOT" CCACHE_NOHASHDIR=1 cmake --build "$dir" -j2 || return 1
}
