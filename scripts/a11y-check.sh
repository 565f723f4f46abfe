#!/usr/bin/env bash
# Reads Tolvan's window through a real screen-reader bus: an X server (Xvfb) and a D-Bus session of
# their own, the AT-SPI bus that at-spi2-core starts on that session, and pyatspi as the reader.
# Usage: scripts/a11y-check.sh [path to tolvan]   (default: build/ui/tolvan)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$(realpath "${1:-$root/build/ui/tolvan}")"
export NO_AT_BRIDGE=0 GTK_A11Y=atspi
exec xvfb-run -a -s "-screen 0 1024x768x24" \
    dbus-run-session -- /usr/bin/python3 "$root/scripts/a11y_check.py" "$exe"
