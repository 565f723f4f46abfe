#!/usr/bin/env bash
# Remakes docs/tab-*.png: starts the real program under Xvfb with a sample data folder, switches
# through the four tabs with their accelerator keys and photographs the window.
# Needs: xvfb, xdotool, imagemagick (installed when missing). Usage: scripts/screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
exe="$build/ui/tolvan"
[ -x "$exe" ] || { echo "build the program first (./run.sh or cmake --build $build)"; exit 1; }
missing=""
for p in xvfb xdotool imagemagick; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends $missing
fi

work="$(mktemp -d)"
app=""; xvfb=""
cleanup() {
    [ -n "$app" ] && { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true; }
    [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/Tolvan"
printf 'Dzi\xB9 jest pi\xEAknie\xA0i s\xB3onecznie\r\nKto rano wstaje,\xA0temu Pan B\xF3g daje\r\nCisza\xA0przed\xA0burz\xB9\r\n' \
    > "$work/Tolvan/opisy.txt"
printf '[Position]\r\nLeft=20\r\nTop=20\r\n[Status]\r\nRowsCount=2\r\n0=M\xF3j opis\r\n1=w kilku\r\n2=liniach\r\n' \
    > "$work/Tolvan/conf.ini"

display=":97"
Xvfb "$display" -screen 0 420x420x24 -nolisten tcp &
xvfb=$!
sleep 1
DISPLAY="$display" XDG_CONFIG_HOME="$work" "$exe" &
app=$!
for _ in $(seq 50); do
    win=$(DISPLAY="$display" xdotool search --name '^Tolvan$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.2
done
[ -n "$win" ] || { echo "the window did not appear"; exit 1; }
sleep 1
mkdir -p "$root/docs"
for tab in p:description b:base s:settings r:about; do
    DISPLAY="$display" xdotool windowfocus --sync "$win" key "alt+${tab%%:*}"
    sleep 0.5
    DISPLAY="$display" import -window "$win" "$root/docs/tab-${tab##*:}.png"
done
echo "written: docs/tab-*.png"
