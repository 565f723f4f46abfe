#!/usr/bin/env bash
# The Windows build, made and tested on Debian: unpacks the Qt for Windows into a temporary folder,
# cross-builds tolvan.exe and every test with mingw-w64 (the host's moc, rcc and uic of the same Qt version
# do their part), puts the DLLs and plugins beside them and runs the whole CTest suite under Wine, in a
# throwaway Wine prefix that reports Windows 10, on Xvfb. The suite also makes the installer and the portable
# ZIP (cpack) and installs, runs and removes them. From Qt 6.7 on, the window tests run a second time in a
# prefix that reports Windows 11 with the apps' dark mode on, where Qt takes the windows11 style and dark
# colours (on Windows 10, the windowsvista style and light ones); tst_system_look checks both.
#
# Usage: scripts/windows.sh [--screenshot] [--here]
#   --screenshot  also remakes docs/windows.png (the Windows 10 prefix) and, from Qt 6.7 on,
#                 docs/windows-dark.png (the Windows 11 one with dark mode): the window under Wine.
#   --here        builds with this system's packages, whatever its Qt.
# TOLVAN_QT_MINGW names the Qt archive (default: ../shared/windows/qt6.8-mingw64.tar.xz beside the checkout;
# qt6.4.2-mingw64.tar.xz there still builds). The cross-build needs the host's Qt tools of the Qt version of
# the archive: where this system's Debian has another one (Debian 12 has 6.4, Debian 13 has 6.8), the script
# runs itself inside the Debian 13 chroot of scripts/ci/debian13_chroot.sh (root only), which the Debian 13
# suite of CI shares. What a Windows user downloads is left in build-windows/: tolvan-<version>-win64.exe
# (the installer) and tolvan-<version>-win64.zip. CI=true builds with warnings as errors.
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"

screenshot=0
here=0
for arg in "$@"; do
    case "$arg" in
    --screenshot) screenshot=1 ;;
    --here) here=1 ;;
    *) echo "usage: $0 [--screenshot] [--here]" >&2; exit 2 ;;
    esac
done

qt_archive="${TOLVAN_QT_MINGW:-$TOLVAN_ROOT/../shared/windows/qt6.8-mingw64.tar.xz}"
[ -f "$qt_archive" ] || { echo "no Qt for Windows at $qt_archive (set TOLVAN_QT_MINGW)" >&2; exit 1; }
qt_archive="$(cd "$(dirname "$qt_archive")" && pwd)/$(basename "$qt_archive")"
# The archive's Qt version decides where the build runs, so xz is needed here, before anything else is
# installed (a fresh Debian 12 has no xz-utils).
tolvan_install_deps xz-utils
qt_version="$(tar -xJOf "$qt_archive" --wildcards 'qt6-mingw/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake' |
    sed -n 's/^set(PACKAGE_VERSION "\([0-9.]*\)")/\1/p')"
[ -n "$qt_version" ] || { echo "$qt_archive holds no qt6-mingw/ with Qt's CMake packages" >&2; exit 1; }
minor() { echo "$1" | sed 's/^[0-9]*://' | cut -d. -f1,2; }

if [ "$here" = 0 ]; then
    # The Qt tools this system's Debian has, installed or not.
    host_qt="$(apt-cache policy qt6-base-dev-tools 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')"
    if [ "$(minor "$host_qt")" != "$(minor "$qt_version")" ]; then
        echo "--- Qt $qt_version for Windows, Qt ${host_qt:-none} here: building in the Debian 13 chroot"
        args=(--here)
        [ "$screenshot" = 1 ] && args+=(--screenshot)
        # The chroot keeps its copy's build folders: no package of an earlier run may pass for this one's.
        src="$TOLVAN_ROOT/build-debian13/root/src"
        rm -f "$src"/build-windows/tolvan-*-win64.exe "$src"/build-windows/tolvan-*-win64.zip
        status=0
        TOLVAN_QT_MINGW="/shared/windows/$(basename "$qt_archive")" \
            "$TOLVAN_ROOT/scripts/ci/debian13_chroot.sh" --copy "$qt_archive" /shared/windows \
            scripts/windows.sh "${args[@]}" || status=$?
        # What the chroot's run left in its copy of the sources.
        mkdir -p "$TOLVAN_ROOT/build-windows"
        rm -f "$TOLVAN_ROOT"/build-windows/tolvan-*-win64.exe "$TOLVAN_ROOT"/build-windows/tolvan-*-win64.zip
        cp "$src"/build-windows/tolvan-*-win64.exe "$src"/build-windows/tolvan-*-win64.zip \
            "$TOLVAN_ROOT/build-windows/" 2>/dev/null || status=1
        if [ "$screenshot" = 1 ]; then
            for png in windows.png windows-dark.png; do
                [ -f "$src/docs/$png" ] && cp "$src/docs/$png" "$TOLVAN_ROOT/docs/"
            done
        fi
        exit "$status"
    fi
fi

tolvan_install_deps
tolvan_install_deps $TOLVAN_WINDOWS_PACKAGES

work="$(mktemp -d "${TMPDIR:-/tmp}/tolvan-windows.XXXXXX")"
export WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: the prefix is made without asking to install them; no menu entries for the Linux desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
light="$work/wine"
dark="$work/wine-dark"
cleanup() {
    local prefix
    for prefix in "$light" "$dark"; do
        [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s; }
timings=""
took() { timings="$timings$1: $(($(now) - $2)) s"$'\n'; }

# 1. The Qt for Windows. The Windows 11 look (the windows11 style) and the system's dark mode come with 6.7.
t=$(now)
tar -C "$work" -xJf "$qt_archive"
qt="$work/qt6-mingw"
modern=0
[ "$(printf '%s\n' 6.7 "$(minor "$qt_version")" | sort -V | head -n1)" = 6.7 ] && modern=1
took "unpack Qt" "$t"

# 2. Cross-build everything. The build folder lives beside the unpacked Qt; ccache, with paths taken
# relative to the work folder, reuses the objects of an earlier run.
t=$(now)
build="$work/build"
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
cmake -S "$TOLVAN_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release $launcher \
    -DCMAKE_TOOLCHAIN_FILE="$TOLVAN_ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DTOLVAN_BUILD_TESTS=ON -DTOLVAN_BUILD_BENCH=OFF -DTOLVAN_WERROR=$(tolvan_werror)
# The host's tools that the build runs: moc and rcc (Qt6CoreTools), uic for Designer forms (Qt6WidgetsTools).
for tools in Qt6CoreTools Qt6WidgetsTools; do
    grep -q "^${tools}_DIR:PATH=/usr/" "$build/CMakeCache.txt" ||
        { echo "the host's $tools (Debian: qt6-base-dev-tools $qt_version) was not found" >&2; exit 1; }
done
cmake --build "$build" -j2
took "configure and build" "$t"

# 3. The DLLs and plugins beside the test programs: Qt, the windows and offscreen platforms, the Windows
# style, and mingw's C++ runtime. (The packages take what tolvan.exe needs from the install rules.)
bin="$build/bin"
cp "$qt"/bin/Qt6{Core,Gui,Widgets,Test}.dll "$bin/"
mkdir -p "$bin/platforms" "$bin/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$bin/platforms/"
cp "$qt"/plugins/styles/*.dll "$bin/styles/" # qmodernwindowsstyle.dll from 6.7 on, qwindowsvistastyle.dll before
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$bin/"
done

out="$TOLVAN_ROOT/build-windows"

# 4. Throwaway Wine prefixes whose application-data folder is a temporary folder, set the way Windows
# keeps it: the "AppData" value of the user's shell folders. Their programs run in a Wine desktop (one X
# window in which Wine draws the windows, frames included, and keeps their activation as Windows does):
# without a window manager on Xvfb, Wine would wait up to 2 s for one at every window it hides.
# The default prefix reports Windows 10, where Qt takes the windowsvista style and light colours; the
# dark one reports Windows 11 with the apps' dark mode on (AppsUseLightTheme = 0), where Qt from 6.7 on
# takes the windows11 style and dark colours.
reg() { wine 'C:\windows\system32\reg.exe' add "$@" /f >/dev/null 2>&1; }
set_appdata() {
    # Wine, like Windows, rewrites "Shell Folders" from "User Shell Folders"; both get the folder.
    local key
    for key in 'Shell Folders' 'User Shell Folders'; do
        reg "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\$key" /v AppData /t REG_SZ /d "$1"
    done
    wineserver -w
}
# make_prefix <prefix> light|dark: the prefix, with its "AppData" in <prefix>.appdata.
make_prefix() {
    export WINEPREFIX="$1"
    wineboot --init >/dev/null 2>&1
    wineserver -w
    reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Default
    reg 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768
    # Windows keeps the user's accent colour (#AABBGGRR) in the registry, Wine does not; Qt takes the colour
    # of links and of checked boxes from it, and without one paints links black. Windows' default blue here.
    local accent=0xffd77800 # Windows 10's
    if [ "$2" = dark ]; then
        winecfg -v win11 >/dev/null 2>&1
        reg 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v AppsUseLightTheme /t REG_DWORD /d 0
        reg 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v SystemUsesLightTheme /t REG_DWORD /d 0
        accent=0xffd47800 # Windows 11's
    fi
    reg 'HKCU\Software\Microsoft\Windows\DWM' /v AccentColor /t REG_DWORD /d "$accent"
    mkdir -p "$1.appdata"
    set_appdata "$(winepath -w "$1.appdata" 2>/dev/null)"
    echo "Wine prefix $(basename "$1"): $(wine cmd /c ver 2>/dev/null | tr -d '\r' | grep -v '^$')"
}
t=$(now)
make_prefix "$light" light
took "make the Wine prefix" "$t"

# 5. Every test under Wine on Xvfb, window tests on Qt's windows platform; the test windows_packages makes the
# installer and the ZIP (cpack), which the Wine tests of the packages then use. What Qt must take from
# each prefix, tst_system_look checks (Wine hands TOLVAN_* variables on to Windows programs).
# scripts/with-xvfb.sh gives each run an X server on a free display.
run_tests() {
    local prefix="$1" style="$2" scheme="$3"; shift 3
    (cd "$build" && WINEPREFIX="$prefix" TOLVAN_TEST_APPDATA="$(WINEPREFIX="$prefix" winepath -w "$prefix.appdata" 2>/dev/null)" \
        TOLVAN_EXPECT_QT="$qt_version" TOLVAN_EXPECT_STYLE="$style" TOLVAN_EXPECT_SCHEME="$scheme" \
        "$TOLVAN_ROOT/scripts/with-xvfb.sh" ctest --output-on-failure -j2 "$@")
}
# What Qt took from the prefix and what the window tests read of captions and contrast, for the log.
seen() {
    echo "--- $1:"
    grep -h "^QINFO" "$build/tests/ui/tst_system_look.log" "$build/tests/ui/tst_appearance.log" 2>/dev/null |
        sed 's/^QINFO *: *//' | sort -u || true
}
t=$(now)
status=0
run_tests "$light" windowsvista light || status=$?
seen "Windows 10 prefix"
took "tests under Wine (Windows 10)" "$t"

if [ "$modern" = 1 ]; then
    t=$(now)
    make_prefix "$dark" dark
    took "make the dark Wine prefix" "$t"
    t=$(now)
    run_tests "$dark" windows11 dark -L gui || status=$?
    seen "Windows 11 prefix, dark"
    took "window tests under Wine (Windows 11, dark)" "$t"
else
    echo "Qt $qt_version has no Windows 11 style nor dark mode: no run in a Windows 11 prefix"
fi

mkdir -p "$out"
rm -f "$out"/tolvan-*-win64.exe "$out"/tolvan-*-win64.zip
cp "$build"/packages/tolvan-*-win64.exe "$build"/packages/tolvan-*-win64.zip "$out/" 2>/dev/null || status=1
ls -l "$out"/tolvan-*-win64.* 2>/dev/null || true

# 6. The pictures for docs/windows.md: the program in a Wine desktop, which draws the window's frame as Windows does.
# Wine 10 gives the desktop the size of the prefix's default one, whatever /desktop asks: the picture is the
# desktop's top left corner. shoot <prefix> <png>
shoot() {
    local shot="$work/shot-$(basename "$1")"
    export WINEPREFIX="$1"
    mkdir -p "$shot/Tolvan"
    printf 'Dzi\xB9 jest pi\xEAknie\xA0i s\xB3onecznie\r\nKto rano wstaje,\xA0temu Pan B\xF3g daje\r\nCisza\xA0przed\xA0burz\xB9\r\n' \
        >"$shot/Tolvan/opisy.txt"
    printf '[Position]\r\nLeft=8\r\nTop=8\r\n[Status]\r\nRowsCount=2\r\n0=M\xF3j opis\r\n1=w kilku\r\n2=liniach\r\n' \
        >"$shot/Tolvan/conf.ini"
    set_appdata "$(winepath -w "$shot" 2>/dev/null)"
    "$TOLVAN_ROOT/scripts/with-xvfb.sh" bash -c '
        wine explorer /desktop=Tolvan,380x390 "$1" >/dev/null 2>&1 &
        for _ in $(seq 100); do
            desk=$(xdotool search --name "^Tolvan - Wine desktop$" 2>/dev/null | head -n1 || true)
            [ -n "$desk" ] && xdotool search --name "^Tolvan$" >/dev/null 2>&1 && break
            sleep 0.3
        done
        sleep 3
        import -window "$desk" -crop 380x390+0+0 +repage "$2"
        wineserver -k' _ "$(winepath -w "$bin/tolvan.exe" 2>/dev/null)" "$TOLVAN_ROOT/docs/$2"
    echo "written: docs/$2"
}
if [ "$screenshot" = 1 ] && [ "$status" = 0 ]; then
    t=$(now)
    shoot "$light" windows.png
    [ "$modern" = 1 ] && shoot "$dark" windows-dark.png
    took "screenshots" "$t"
fi

echo "Windows part:"
printf '%s' "$timings"
exit "$status"
