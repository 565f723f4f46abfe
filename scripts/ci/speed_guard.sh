#!/usr/bin/env bash
# The speed guard: builds the benchmarks into build-test/ (the normal suite's build, RelWithDebInfo) and
# runs scripts/ci/speed_guard.py on an X server of its own: each figure beside its floor from the same
# run, failing when a ratio passes its bound. Takes a few minutes.
#   scripts/ci/speed_guard.sh
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
tolvan_install_deps
TOLVAN_BUILD_TARGETS="bench_process_start bench_plain_window bench_base_tab bench_plain_list bench_styles bench_keystroke bench_start bench_base_file" \
    tolvan_build "$TOLVAN_ROOT/build-test" -DTOLVAN_BUILD_TESTS=ON -DTOLVAN_DESKTOP_TESTS=ON -DTOLVAN_WERROR=$(tolvan_werror)
exec "$TOLVAN_ROOT/scripts/with-xvfb.sh" python3 "$TOLVAN_ROOT/scripts/ci/speed_guard.py" "$TOLVAN_ROOT/build-test"
