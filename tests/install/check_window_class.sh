#!/usr/bin/env bash
# Starts the installed program on a real X server and checks that the desktop can tie its window to
# the installed desktop entry: the window's class is the entry's StartupWMClass, and the window
# carries an icon of its own.
# Usage: check_window_class.sh <prefix> <app id>     (starts an Xvfb of its own)
set -euo pipefail
prefix="$1" id="$2"
entry="$prefix/share/applications/$id.desktop"
wanted="$(sed -n 's/^StartupWMClass=//p' "$entry")"
[ -n "$wanted" ] || { echo "FAIL: $entry has no StartupWMClass"; exit 1; }

work="$(mktemp -d)"
program="" server=""
trap 'kill -TERM $program $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset XAUTHORITY

XDG_CONFIG_HOME="$work" QT_QPA_PLATFORM=xcb "$prefix/bin/tolvan" &
program=$!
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
