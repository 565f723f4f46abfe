#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as the committed .clang-format (Debian 12's clang-format 14)
# writes it, and names each such file with the lines that differ. Formatting the tree by hand:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
tolvan_install_deps clang-format
cd "$TOLVAN_ROOT"
status=0
while IFS= read -r -d '' file; do
    if ! clang-format --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -; then
        status=1
    fi
done < <(git ls-files -z '*.cpp' '*.h')
[ "$status" -eq 0 ] && echo "every C++ file is formatted" || echo "not formatted: run clang-format -i on the files above"
exit "$status"
