# Sourced by .ci/run: runs CI's steps one after the other and keeps their times.
#   ci_step "<name>" command [args...]   runs one step; its failure fails the run, the next steps still run
#   ci_finish                            prints each step's result and time; the run's exit status
CI_RESULTS=()
CI_FAILED=0
CI_STARTED=$SECONDS

ci_step() {
    local name="$1"; shift
    local start=$SECONDS status=0
    echo
    echo "=== step: $name"
    "$@" || status=$?
    local took=$((SECONDS - start)) result=passed
    [ "$status" -ne 0 ] && { result="FAILED (exit status $status)"; CI_FAILED=1; }
    echo "=== step: $name: $result in $((took / 60)) min $((took % 60)) s"
    CI_RESULTS+=("$(printf '%-18s %3d min %2d s  %s' "$name" $((took / 60)) $((took % 60)) "$result")")
}

ci_finish() {
    local took=$((SECONDS - CI_STARTED))
    echo
    echo "=== CI steps"
    printf '%s\n' "${CI_RESULTS[@]}"
    printf '%-18s %3d min %2d s\n' "all" $((took / 60)) $((took % 60))
    return "$CI_FAILED"
}
