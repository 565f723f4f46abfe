#!/bin/sh
# wine_test.sh <wine> <test.exe> [arguments...]
# Runs one Qt Test program of the Windows build under Wine for CTest. Under Wine a Qt Test program writes
# nothing to a pipe, so its log goes to a file (-o <file>,txt in the working directory) that is printed
# afterwards; the program's exit code is the test's result. Wine's own output goes to a second file, never
# to CTest's pipe: a Wine process started along the way (the server, the desktop) would hold that pipe open
# and CTest would wait for it until the timeout.
#
# A window test (one given "-platform") shares the clipboard, the foreground window and the focus with every
# other program of its Wine prefix and X server. scripts/windows.sh makes several of those, its "lanes",
# named by TOLVAN_WINE_LANES ("<prefix>|<display>|<AppData folder> ...", an empty display keeping DISPLAY):
# the test takes a free one and holds it, so two window tests never meet. Without it, window tests of one
# prefix take turns.
wine="$1"; exe="$2"; shift 2
log="$(basename "$exe" .exe).log"
rm -f "$log" "$log.wine"

case " $* " in
*" -platform "*)
    lanes="${TOLVAN_WINE_LANES:-${WINEPREFIX:-$HOME/.wine}||${TOLVAN_TEST_APPDATA:-}}"
    taken=""
    while [ -z "$taken" ]; do
        for lane in $lanes; do
            prefix="${lane%%|*}"
            exec 9>"$prefix/.tolvan-window-test.lock"
            if flock -n 9; then
                taken="$lane"
                break
            fi
            exec 9>&-
        done
        [ -n "$taken" ] || sleep 0.2
    done
    rest="${taken#*|}"
    display="${rest%%|*}"
    export WINEPREFIX="$prefix"
    [ -n "$display" ] && export DISPLAY="$display"
    export TOLVAN_TEST_APPDATA="${rest#*|}"
    ;;
esac

# The lock's descriptor stays with this script: a Wine server started by the test must not keep the lane.
"$wine" "$exe" -o "$log,txt" "$@" >"$log.wine" 2>&1 </dev/null 9>&-
rc=$?
if [ -f "$log" ]; then
    cat "$log"
else
    echo "$exe wrote no log (exit code $rc)"
    [ "$rc" -eq 0 ] && rc=1
fi
if [ "$rc" -ne 0 ] && [ -s "$log.wine" ]; then
    echo "--- Wine's output:"
    cat "$log.wine"
fi
exit "$rc"
