#!/bin/sh
# wine_test.sh <wine> <test.exe> [arguments...]
# Runs one Qt Test program of the Windows build under Wine for CTest. Under Wine a Qt Test program writes
# nothing to a pipe, so the log goes to a file (-o <file>,txt in the working directory) that is printed
# afterwards; the program's exit code is the test's result.
wine="$1"; exe="$2"; shift 2
log="$(basename "$exe" .exe).log"
rm -f "$log"
"$wine" "$exe" -o "$log,txt" "$@"
rc=$?
if [ -f "$log" ]; then
    cat "$log"
else
    echo "$exe wrote no log (exit code $rc)"
    [ "$rc" -eq 0 ] && rc=1
fi
exit "$rc"
