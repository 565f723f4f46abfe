#!/usr/bin/env bash
# The normal build (warnings are errors under CI=true) and its whole CTest suite: ./test.sh.
set -euo pipefail
exec "$(cd "$(dirname "$0")/../.." && pwd)/test.sh" "$@"
