#!/usr/bin/env bash
# Reads Tolvan's window through a real screen-reader bus: a D-Bus session of its own, the AT-SPI bus
# that at-spi2-core starts on that session, pyatspi as the reader, and an X server (Xvfb, started by
# a11y_check.py on a display it picks itself).
# Usage: scripts/a11y-check.sh [path to tolvan]   (default: build/ui/tolvan)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$(realpath "${1:-$root/build/ui/tolvan}")"
exec dbus-run-session -- /usr/bin/python3 "$root/scripts/a11y_check.py" "$exe"
