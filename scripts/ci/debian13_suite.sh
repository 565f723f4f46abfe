#!/usr/bin/env bash
# The normal suite on Debian 13 (trixie: Qt 6.8, GCC 14, CMake 3.31): `CI=true ./test.sh` inside the
# Debian 13 chroot of scripts/ci/debian13_chroot.sh (made with mmdebstrap from the mirror the machine's own
# apt uses, or reused from the Windows step of the same run), so warnings are errors there too. A change
# that breaks the current Debian stable fails this step. Needs root.
#   scripts/ci/debian13_suite.sh [ctest args...]
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
exec "$TOLVAN_ROOT/scripts/ci/debian13_chroot.sh" env CI=true ./test.sh "$@"
