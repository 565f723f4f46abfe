#!/usr/bin/env bash
# The whole CTest suite again, built with AddressSanitizer (leak checks on) and UndefinedBehaviorSanitizer
# (TOLVAN_SANITIZE) into build-asan/. A report ends the reporting process with a failure, and the test
# that ran it (or started it) fails.
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
tolvan_install_deps
tolvan_build "$TOLVAN_ROOT/build-asan" -DTOLVAN_SANITIZE=ON -DTOLVAN_BUILD_TESTS=ON -DTOLVAN_DESKTOP_TESTS=ON -DTOLVAN_BUILD_BENCH=OFF \
    -DTOLVAN_WERROR=$(tolvan_werror)
cd "$TOLVAN_ROOT/build-asan"
ctest --output-on-failure -j2 "$@"
