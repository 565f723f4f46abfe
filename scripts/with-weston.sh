#!/usr/bin/env bash
# Runs a command as a client of a Wayland compositor of its own: weston with its headless backend (no
# display, no input devices), in a private runtime folder, on Qt's wayland platform. The compositor ends
# with the command.
# Usage: scripts/with-weston.sh <command> [args...]
set -uo pipefail
work="$(mktemp -d)"
chmod 700 "$work"
XDG_RUNTIME_DIR="$work" weston --backend=headless-backend.so --socket=wayland-tolvan --idle-time=0 \
    --no-config --log="$work/weston.log" >/dev/null 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -S "$work/wayland-tolvan" ] && break
    kill -0 $weston 2>/dev/null || break
    sleep 0.1
done
[ -S "$work/wayland-tolvan" ] || { echo "weston did not start:"; cat "$work/weston.log"; exit 1; }
# An absolute path: the programs under test may get a runtime folder of their own.
export WAYLAND_DISPLAY="$work/wayland-tolvan" QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
