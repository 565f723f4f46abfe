#!/usr/bin/env bash
# Starts the installed program on a real X server and checks that the desktop can tie its window to
# the installed desktop entry: the window's class is the entry's StartupWMClass, and the window
# carries an icon of its own.
# Usage: check_window_class.sh <prefix> <app id>     (run under xvfb-run)
set -euo pipefail
prefix="$1" id="$2"
entry="$prefix/share/applications/$id.desktop"
wanted="$(sed -n 's/^StartupWMClass=//p' "$entry")"
[ -n "$wanted" ] || { echo "FAIL: $entry has no StartupWMClass"; exit 1; }

config="$(mktemp -d)"
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb "$prefix/bin/tolvan" &
program=$!
trap 'kill -TERM $program 2>/dev/null; wait $program 2>/dev/null; rm -rf "$config"' EXIT
window="$(timeout 30 xdotool search --sync --onlyvisible --pid $program --name '^Tolvan$' | head -n1)"
[ -n "$window" ] || { echo "FAIL: no Tolvan window"; exit 1; }

class="$(xprop -id "$window" WM_CLASS)"   # WM_CLASS(STRING) = "tolvan", "Tolvan"
echo "$class"
case "$class" in
*", \"$wanted\"") ;;
*) echo "FAIL: window class is not the desktop entry's StartupWMClass \"$wanted\""; exit 1 ;;
esac
icon="$(xprop -id "$window" _NET_WM_ICON)"
case "$icon" in
*"Icon (16 x 16)"*) ;;
*) echo "FAIL: the window has no 16x16 icon"; exit 1 ;;
esac
echo OK
