#!/usr/bin/env bash
# The Windows packages as a user gets them, under Wine in a fresh prefix of their own (run by CTest on an
# X server of its own, scripts/with-xvfb.sh; the program runs on Qt's windows platform).
#
#   wine_package.sh installer <tolvan-...-win64.exe> <Qt version> <style DLL> <version> <publisher>
#     silent install (/S); the files (Qt's DLLs of that version, its Windows style styles/<style DLL>), the
#     Start menu shortcut and the entry of installed programs; the installed tolvan.exe starts and saves its
#     two files into the data folder when closed; the installer and the uninstaller refuse to run while it
#     runs; an install over it keeps the data; the silent uninstall removes program, shortcut and entry and
#     leaves the data; /D= installs elsewhere.
#   wine_package.sh zip <tolvan-...-win64.zip> <Qt version> <style DLL>
#     the ZIP unpacks into one folder of the program's files (the same), and its tolvan.exe starts and saves.
set -uo pipefail
mode="$1"; package="$2"; qt_version="$3"; style_dll="$4"
[ -f "$package" ] || { echo "FAIL: no package $package"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "FAIL: needs an X server (DISPLAY)"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tolvan-package.XXXXXX")"
# No Mono or Gecko; no menu entries or icons for the Linux desktop (winemenubuilder) from the shortcuts, and
# a home of its own, so nothing of the test lands in the user's.
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$work/home"
mkdir -p "$HOME"
unset WINESERVER
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
# A Windows path as this prefix's Unix path, and the value of an environment variable of the prefix.
unix_path() { winepath -u "$1" 2>/dev/null; }
win_path() { winepath -w "$1" 2>/dev/null; }
win_env() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
# Every file under a folder with its checksum.
sums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0r sha1sum); }

wineboot --init >/dev/null 2>&1
wineserver -w
data="$(unix_path "$(win_env APPDATA)")/Tolvan"

# The program's files, the same in the installer and the ZIP: what it loads and nothing for the tests.
program_files="COPYING.txt
Qt6Core.dll
Qt6Gui.dll
Qt6Widgets.dll
libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
licenses/LGPL-3.txt
licenses/Qt.txt
platforms/qwindows.dll
styles/$style_dll
tolvan.exe"

# The Qt the program loads from its folder: the version information of the Qt6Core.dll beside tolvan.exe
# (its FileVersion string, UTF-16 in the DLL's resources) must be the Qt it was built with.
check_qt_version() {
    local file_version
    file_version="$(strings -a -el "$1/Qt6Core.dll" | grep -A1 -x FileVersion | tail -n1)"
    [ "$file_version" = "$qt_version.0" ] || fail "$1/Qt6Core.dll is Qt $file_version, not $qt_version"
    echo "Qt6Core.dll: file version $file_version"
}

# start_and_close <tolvan.exe as a Unix path>: starts it, waits for its window, closes it as the close button
# does (Wine's taskkill without /f sends WM_CLOSE), and checks the two files it saves.
start_and_close() {
    local exe="$1" pid window=""
    wine "$(win_path "$exe")" >"$work/tolvan.out" 2>&1 &
    pid=$!
    for _ in $(seq 150); do
        window="$(xdotool search --name '^Tolvan$' 2>/dev/null | head -n1)"
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    [ -n "$window" ] || { cat "$work/tolvan.out"; fail "$exe showed no window"; }
    echo "started: $exe (X window $window)"
    [ -z "${2:-}" ] || "$2" # what runs while the program runs
    wine taskkill /im tolvan.exe >/dev/null 2>&1
    for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$pid" 2>/dev/null && fail "tolvan.exe did not end after WM_CLOSE"
    wait "$pid" || fail "tolvan.exe ended with $?"
    [ -f "$data/opisy.txt" ] && [ -f "$data/conf.ini" ] || fail "the two files were not saved into $data"
    grep -q '^\[Position\]' "$data/conf.ini" || fail "conf.ini has no position"
    echo "saved: $(cd "$data" && ls | tr '\n' ' ')"
}

if [ "$mode" = zip ]; then
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$package") || fail "the ZIP does not unpack"
    folders="$(ls "$work/unpacked")"
    [ "$(echo "$folders" | wc -l)" = 1 ] || fail "the ZIP holds more than one folder: $folders"
    folder="$work/unpacked/$folders"
    files="$(cd "$folder" && find . -type f | sed 's|^\./||' | sort)"
    [ "$files" = "$program_files" ] || fail "the ZIP's files differ: $files"
    echo "ZIP: one folder $folders with $(echo "$files" | wc -l) files"
    check_qt_version "$folder"
    start_and_close "$folder/tolvan.exe"
    echo "PASS"
    exit 0
fi

version="$5"; publisher="$6"
installer="$(win_path "$package")"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvan'
reg_value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
expect_reg() { local v; v="$(reg_value "$1")"; [ "$v" = "$2" ] || fail "registry $1 is '$v', not '$2'"; echo "  $1 = $v"; }

wine "$installer" /S; rc=$?
wineserver -w
[ "$rc" = 0 ] || fail "the silent install ended with $rc"
local_appdata="$(win_env LOCALAPPDATA)"
program_w="$local_appdata\\Programs\\Tolvan"
program="$(unix_path "$program_w")"
[ -d "$program" ] || fail "nothing in $program_w"
files="$(cd "$program" && find . -type f | sed 's|^\./||' | sort)"
[ "$files" = "$(printf '%s\nUninstall.exe' "$program_files" | sort)" ] || fail "installed files differ: $files"
echo "installed into $program_w:"
(cd "$program" && find . -type f -printf '  %P %s\n' | sort)
check_qt_version "$program"

shortcut="$(unix_path "$(win_env APPDATA)")/Microsoft/Windows/Start Menu/Programs/Tolvan.lnk"
[ -f "$shortcut" ] || fail "no Start menu shortcut at $shortcut"
strings -a -el "$shortcut" | grep -qi 'Programs\\Tolvan\\tolvan.exe' || strings -a "$shortcut" | grep -qi 'Programs\\Tolvan\\tolvan.exe' \
    || fail "the shortcut does not lead to tolvan.exe"
echo "shortcut: $(win_path "$shortcut")"
desktop="$(unix_path "$(win_env USERPROFILE)")/Desktop/Tolvan.lnk"
[ -e "$desktop" ] && fail "a desktop shortcut was made without being asked for"

echo "registry $key:"
expect_reg DisplayName Tolvan
expect_reg DisplayVersion "$version"
expect_reg Publisher "$publisher"
expect_reg DisplayIcon "$program_w\\tolvan.exe,0"
expect_reg InstallLocation "$program_w"
expect_reg UninstallString "\"$program_w\\Uninstall.exe\""
expect_reg QuietUninstallString "\"$program_w\\Uninstall.exe\" /S"
size="$(reg_value EstimatedSize)" # REG_DWORD, as 0x...
[ -n "$size" ] || fail "no EstimatedSize"
kib=$(( size )); actual=$(du -sk "$program" | cut -f1)
[ "$kib" -gt $(( actual / 2 )) ] && [ "$kib" -lt $(( actual * 2 )) ] || fail "EstimatedSize $kib KiB for $actual KiB"
echo "  EstimatedSize = $kib KiB (du: $actual KiB)"
# Wine's own list of installed programs (its "Add/Remove Programs") reads the same entry; Wine 10 prints
# the list to standard error, Wine 8 to standard output.
installed() { wine uninstaller --list 2>&1 | tr -d '\r' | grep -x 'Tolvan|||Tolvan'; }
[ -n "$(installed)" ] || fail "Wine's list of installed programs has no Tolvan"
echo "Wine's list of installed programs: $(installed)"

# While Tolvan runs, neither the installer nor the uninstaller changes a file: silently they end with 3.
refuse_while_running() {
    local before rc
    before="$(sums "$program")"
    wine "$installer" /S; rc=$?
    [ "$rc" = 3 ] || fail "the installer ended with $rc while Tolvan ran"
    wine "$program_w\\Uninstall.exe" /S "_?=$program_w"; rc=$?
    [ "$rc" = 3 ] || fail "the uninstaller ended with $rc while Tolvan ran"
    [ "$(sums "$program")" = "$before" ] || fail "files changed while Tolvan ran"
    echo "while running: installer and uninstaller ended with 3, no file changed"
}
[ -e "$data" ] && fail "the installer made the data folder"
start_and_close "$program/tolvan.exe" refuse_while_running
data_sums="$(sums "$data")"

# An install over the earlier one replaces the program and keeps the data.
touch -d '2000-01-01' "$program/tolvan.exe"
wine "$installer" /S; rc=$?
wineserver -w
[ "$rc" = 0 ] || fail "the install over the earlier one ended with $rc"
[ "$(stat -c %Y "$program/tolvan.exe")" -gt 946684800 ] || fail "the install over the earlier one kept the old tolvan.exe"
[ "$(sums "$data")" = "$data_sums" ] || fail "the install over the earlier one changed the data folder"
echo "installed again over it: program replaced, data kept"

# The silent uninstall copies itself away and ends at once; wineserver -w waits for the copy.
wine "$program_w\\Uninstall.exe" /S; rc=$?
wineserver -w
[ "$rc" = 0 ] || fail "the silent uninstall ended with $rc"
[ -e "$program" ] && fail "the program folder is still there: $(cd "$program" && find .)"
[ -e "$shortcut" ] && fail "the Start menu shortcut is still there"
wine reg query "$key" >/dev/null 2>&1 && fail "the registry entry is still there"
[ -n "$(installed)" ] && fail "Wine's list of installed programs still has Tolvan"
[ "$(sums "$data")" = "$data_sums" ] || fail "the uninstall changed the data folder"
echo "uninstalled: program folder, shortcut and registry entry gone, data folder whole ($(cd "$data" && ls | tr '\n' ' '))"

# /D= picks the folder.
wine "$installer" /S '/D=C:\Programy\Tolvan'; rc=$?
wineserver -w
[ "$rc" = 0 ] || fail "the install with /D= ended with $rc"
[ -f "$(unix_path 'C:\Programy\Tolvan')/tolvan.exe" ] || fail "/D= did not install into C:\\Programy\\Tolvan"
expect_reg InstallLocation 'C:\Programy\Tolvan'
wine 'C:\Programy\Tolvan\Uninstall.exe' /S
wineserver -w
[ -e "$(unix_path 'C:\Programy\Tolvan')" ] && fail "the uninstall after /D= left its folder"
echo "/D=C:\\Programy\\Tolvan: installed there and removed"
echo "PASS"
