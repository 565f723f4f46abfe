#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for TOLVAN_FUZZ_SECONDS (60)
# seconds from its seed corpus in fuzz/corpus/<target>/. A crash, a sanitizer report, a leak or a
# time-out fails the step, and the input that caused it is printed (base64 and a dump).
#   scripts/ci/fuzz_smoke.sh [target...]   (default: every target)
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
tolvan_install_deps
tolvan_install_fuzz_deps

targets="${*:-fuzz_base_file fuzz_profile_file fuzz_settings_file}"
seconds="${TOLVAN_FUZZ_SECONDS:-60}"
build="$TOLVAN_ROOT/build-fuzz"
CC=clang CXX=clang++ TOLVAN_BUILD_TARGETS="$targets" tolvan_build "$build" \
    -DTOLVAN_BUILD_FUZZ=ON -DTOLVAN_BUILD_TESTS=OFF -DTOLVAN_BUILD_BENCH=OFF

failed=0
for target in $targets; do
    seeds="$TOLVAN_ROOT/fuzz/corpus/$target"
    # New inputs go to a scratch folder; the committed seeds stay as they are.
    work="$build/fuzz-run/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$work/artifacts/")
    case "$target" in
        fuzz_profile_file | fuzz_settings_file) options+=(-dict="$TOLVAN_ROOT/fuzz/settings.dict") ;;
    esac
    echo "--- $target: $seconds s from $(find "$seeds" -type f | wc -l) seeds"
    if "$build/fuzz/$target" "${options[@]}" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
        grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
        echo "$(find "$work/corpus" -type f | wc -l) new inputs"
        continue
    fi
    failed=1
    echo "$target FAILED; the end of its log:"
    tail -n 80 "$work/log"
    for input in "$work"/artifacts/*; do
        [ -f "$input" ] || continue
        echo "--- input $(basename "$input") ($(stat -c %s "$input") bytes), base64:"
        base64 "$input"
        echo "--- the same input, dumped:"
        od -A x -t x1z -v "$input" | head -n 256
        echo "--- run it again: $build/fuzz/$target <file>"
    done
done
exit "$failed"
