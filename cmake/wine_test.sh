#!/bin/sh
# wine_test.sh <wine> <test.exe> [arguments...]
# Runs one Qt Test program of the Windows build under Wine for CTest. Under Wine a Qt Test program writes
# nothing to a pipe, so its log goes to a file (-o <file>,txt in the working directory) that is printed
# afterwards; the program's exit code is the test's result. Wine's own output goes to a second file, never
# to CTest's pipe: a Wine process started along the way (the server, the desktop) would hold that pipe open
# and CTest would wait for it until the timeout.
wine="$1"; exe="$2"; shift 2
log="$(basename "$exe" .exe).log"
rm -f "$log" "$log.wine"
"$wine" "$exe" -o "$log,txt" "$@" >"$log.wine" 2>&1 </dev/null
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
