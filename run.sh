#!/usr/bin/env bash
# Installs what is missing, builds and starts Tolvan.
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
tolvan_install_deps
tolvan_build "$TOLVAN_ROOT/build" -DTOLVAN_BUILD_TESTS=OFF -DTOLVAN_BUILD_BENCH=OFF
exec "$TOLVAN_ROOT/build/ui/tolvan" "$@"
