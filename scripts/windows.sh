#!/usr/bin/env bash
# The Windows build, made and tested on Debian: unpacks the Qt for Windows into a temporary folder,
# cross-builds tolvan.exe and every test with mingw-w64 (the host's moc and rcc do their part), puts the
# DLLs and plugins beside them and runs the whole CTest suite under Wine, in a throwaway Wine prefix on Xvfb.
# The suite also makes the installer and the portable ZIP (cpack) and installs, runs and removes them.
#
# Usage: scripts/windows.sh [--screenshot]
#   --screenshot  also remakes docs/windows.png: the window under Wine on Qt's windows platform.
# TOLVAN_QT_MINGW names the Qt archive (default: ../shared/windows/qt6.4.2-mingw64.tar.xz beside the
# checkout; scripts/build-qt-mingw.sh makes it). What a Windows user downloads is left in build-windows/:
# tolvan-<version>-win64.exe (the installer) and tolvan-<version>-win64.zip. CI=true builds with warnings
# as errors.
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"

screenshot=0
for arg in "$@"; do
    case "$arg" in
    --screenshot) screenshot=1 ;;
    *) echo "usage: $0 [--screenshot]" >&2; exit 2 ;;
    esac
done

qt_archive="${TOLVAN_QT_MINGW:-$TOLVAN_ROOT/../shared/windows/qt6.4.2-mingw64.tar.xz}"
[ -f "$qt_archive" ] || { echo "no Qt for Windows at $qt_archive (set TOLVAN_QT_MINGW)" >&2; exit 1; }

tolvan_install_deps
tolvan_install_deps $TOLVAN_WINDOWS_PACKAGES

work="$(mktemp -d "${TMPDIR:-/tmp}/tolvan-windows.XXXXXX")"
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: the prefix is made without asking to install them; no menu entries for the Linux desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s; }
timings=""
took() { timings="$timings$1: $(( $(now) - $2 )) s"$'\n'; }

# 1. The Qt for Windows.
t=$(now)
tar -C "$work" -xJf "$qt_archive"
qt="$work/qt6-mingw"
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
cmake --build "$build" -j2
took "configure and build" "$t"

# 3. The DLLs and plugins beside the test programs: Qt, the windows and offscreen platforms, the Windows
# style, and mingw's C++ runtime. (The packages take what tolvan.exe needs from the install rules.)
bin="$build/bin"
cp "$qt"/bin/Qt6{Core,Gui,Widgets,Test}.dll "$bin/"
mkdir -p "$bin/platforms" "$bin/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$bin/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$bin/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$bin/"
done

out="$TOLVAN_ROOT/build-windows"

# 4. A throwaway Wine prefix whose application-data folder is a temporary folder, set the way Windows
# keeps it: the "AppData" value of the user's shell folders. Its programs run in a Wine desktop (one X
# window in which Wine draws the windows, frames included, and keeps their activation as Windows does):
# without a window manager on Xvfb, Wine would wait up to 2 s for one at every window it hides.
t=$(now)
set_appdata() {
    # Wine, like Windows, rewrites "Shell Folders" from "User Shell Folders"; both get the folder.
    local key
    for key in 'Shell Folders' 'User Shell Folders'; do
        wine 'C:\windows\system32\reg.exe' add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\$key" \
            /v AppData /t REG_SZ /d "$1" /f >/dev/null 2>&1
    done
    wineserver -w
}
wineboot --init >/dev/null 2>&1
wineserver -w
wine 'C:\windows\system32\reg.exe' add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine 'C:\windows\system32\reg.exe' add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
mkdir -p "$work/appdata"
appdata="$(winepath -w "$work/appdata" 2>/dev/null)"
set_appdata "$appdata"
export TOLVAN_TEST_APPDATA="$appdata"
took "make the Wine prefix" "$t"

# 5. Every test under Wine on Xvfb, window tests on Qt's windows platform; the test windows_packages makes the
# installer and the ZIP (cpack), which the Wine tests of the packages then use.
t=$(now)
status=0
(cd "$build" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j2) || status=$?
took "tests under Wine" "$t"
mkdir -p "$out"
rm -f "$out"/tolvan-*-win64.exe "$out"/tolvan-*-win64.zip
cp "$build"/packages/tolvan-*-win64.exe "$build"/packages/tolvan-*-win64.zip "$out/" 2>/dev/null || status=1
ls -l "$out"/tolvan-*-win64.* 2>/dev/null || true

# 6. The picture for docs/windows.md: the program in a Wine desktop, which draws the window's frame as Windows does.
if [ "$screenshot" = 1 ] && [ "$status" = 0 ]; then
    shot="$work/shot"
    mkdir -p "$shot/Tolvan"
    printf 'Dzi\xB9 jest pi\xEAknie\xA0i s\xB3onecznie\r\nKto rano wstaje,\xA0temu Pan B\xF3g daje\r\nCisza\xA0przed\xA0burz\xB9\r\n' \
        > "$shot/Tolvan/opisy.txt"
    printf '[Position]\r\nLeft=8\r\nTop=8\r\n[Status]\r\nRowsCount=2\r\n0=M\xF3j opis\r\n1=w kilku\r\n2=liniach\r\n' \
        > "$shot/Tolvan/conf.ini"
    set_appdata "$(winepath -w "$shot" 2>/dev/null)"
    xvfb-run -a -s "-screen 0 640x480x24" bash -c '
        wine explorer /desktop=Tolvan,380x390 "$1" >/dev/null 2>&1 &
        for _ in $(seq 100); do
            desk=$(xdotool search --name "^Tolvan - Wine desktop$" 2>/dev/null | head -n1 || true)
            [ -n "$desk" ] && xdotool search --name "^Tolvan$" >/dev/null 2>&1 && break
            sleep 0.3
        done
        sleep 3
        import -window "$desk" "$2"
        wineserver -k' _ "$(winepath -w "$bin/tolvan.exe" 2>/dev/null)" "$TOLVAN_ROOT/docs/windows.png"
    echo "written: docs/windows.png"
fi

echo "Windows part:"
printf '%s' "$timings"
exit "$status"
