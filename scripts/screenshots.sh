#!/usr/bin/env bash
# Remakes docs/tab-*.png and docs/tab-*-dark.png: starts the real program under Xvfb with a sample data
# folder, switches through the four tabs with their accelerator keys and photographs the window; first
# with Qt's own look, then as a desktop with qt6ct's dark "darker" colour scheme shows it.
# Needs: xvfb, xdotool, imagemagick, qt6ct (installed when missing). Usage: scripts/screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
exe="$build/ui/tolvan"
[ -x "$exe" ] || { echo "build the program first (./run.sh or cmake --build $build)"; exit 1; }
missing=""
for p in xvfb xdotool imagemagick qt6ct; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends $missing
fi

work="$(mktemp -d)"
app=""; xvfb=""
stop_app() {
    [ -n "$app" ] && { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true; }
    app=""
}
cleanup() {
    stop_app
    [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

display=":97"
Xvfb "$display" -screen 0 420x420x24 -nolisten tcp &
xvfb=$!
sleep 1
mkdir -p "$root/docs"

# shoot <file suffix> [VARIABLE=value...]: one run of the program, its four tabs photographed.
shoot() {
    local suffix="$1"; shift
    # A fresh data folder and desktop settings for every run (the program saves its own at the end).
    rm -rf "$work/home"
    mkdir -p "$work/home/Tolvan" "$work/home/qt6ct"
    printf 'Dzi\xB9 jest pi\xEAknie\xA0i s\xB3onecznie\r\nKto rano wstaje,\xA0temu Pan B\xF3g daje\r\nCisza\xA0przed\xA0burz\xB9\r\n' \
        > "$work/home/Tolvan/opisy.txt"
    printf '[Position]\r\nLeft=20\r\nTop=20\r\n[Status]\r\nRowsCount=2\r\n0=M\xF3j opis\r\n1=w kilku\r\n2=liniach\r\n' \
        > "$work/home/Tolvan/conf.ini"
    printf '[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n' \
        > "$work/home/qt6ct/qt6ct.conf"
    env -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE DISPLAY="$display" XDG_CONFIG_HOME="$work/home" "$@" "$exe" &
    app=$!
    local win=""
    for _ in $(seq 50); do
        win=$(DISPLAY="$display" xdotool search --name '^Tolvan$' 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || { echo "the window did not appear"; exit 1; }
    sleep 1
    for tab in p:description b:base s:settings r:about; do
        DISPLAY="$display" xdotool windowfocus --sync "$win" key "alt+${tab%%:*}"
        sleep 0.5
        DISPLAY="$display" import -window "$win" "$root/docs/tab-${tab##*:}$suffix.png"
    done
    stop_app
    # The window is gone before the next one looks for its own.
    for _ in $(seq 50); do
        DISPLAY="$display" xdotool search --name '^Tolvan$' >/dev/null 2>&1 || break
        sleep 0.2
    done
}

shoot ""
shoot "-dark" QT_QPA_PLATFORMTHEME=qt6ct
echo "written: docs/tab-*.png, docs/tab-*-dark.png"
