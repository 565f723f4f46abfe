#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display itself (-displayfd), so runs that
# overlap never race for a display number as `xvfb-run -a` does. The server ends with the command.
# The command also gets a D-Bus session bus of its own, as a desktop session has: without one, Qt's
# accessibility and theme code asks libdbus to start a bus through dbus-launch, which fails where
# dbus-x11 is not installed and leaks inside libdbus (the sanitizer build reports it).
# -noreset: by default Xvfb resets when its last client leaves: it forgets every atom and selection and
# for a moment refuses connections, so a program a test starts just then cannot open the display. A
# desktop's server always has clients and never resets; the tests start and end theirs one at a time.
# Usage: scripts/with-xvfb.sh <command> [args...]
set -uo pipefail
work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
dbus-run-session -- "$@"
