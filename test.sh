#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
tolvan_install_deps
tolvan_build "$TOLVAN_ROOT/build-test" -DTOLVAN_BUILD_TESTS=ON -DTOLVAN_DESKTOP_TESTS=ON -DTOLVAN_WERROR=$(tolvan_werror)
cd "$TOLVAN_ROOT/build-test"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
