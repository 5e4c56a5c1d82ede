# Sourced by scripts/test.sh: runs the phases of a test run one after another,
# records each one's status and time, and prints them as a table at the end.
#     phase <name> <command...>        runs it; returns its status
#     phase_skipped <name> <reason>    records a phase that could not run (a failure)
#     phase_record <name> <status> <seconds> [note]
#     phases_end                       prints the table; exits 1 if any phase failed

phase_names=()
phase_states=()
phase_times=()
phase_notes=()

phase_record() {
    phase_names+=("$1")
    phase_states+=("$2")
    phase_times+=("$3")
    phase_notes+=("${4:-}")
}

phase() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== phase $name: $*"
    "$@" || status=$?
    local took=$((SECONDS - start))
    if ((status == 0)); then
        phase_record "$name" ok "$took"
    else
        phase_record "$name" "FAILED ($status)" "$took"
    fi
    echo "=== phase $name: $([[ $status == 0 ]] && echo ok || echo "FAILED ($status)") in ${took} s"
    return "$status"
}

phase_skipped() {
    phase_record "$1" "NOT RUN" 0 "$2"
    echo "=== phase $1: not run: $2"
}

# Waits for a background job that wrote "<name> <status> <seconds>" lines to a file,
# and records them as phases of their own.
phase_wait_background() {
    local job=$1 file=$2 name status took
    wait "$job"
    while read -r name status took; do
        if ((status == 0)); then
            phase_record "$name" ok "$took" "in the background"
        else
            phase_record "$name" "FAILED ($status)" "$took" "in the background; log: build-logs/$name.log"
        fi
    done <"$file"
}

phases_end() {
    local i failed=0 total=$SECONDS
    echo
    printf '%-16s %-12s %8s  %s\n' phase status seconds note
    for i in "${!phase_names[@]}"; do
        printf '%-16s %-12s %8s  %s\n' "${phase_names[$i]}" "${phase_states[$i]}" \
            "${phase_times[$i]}" "${phase_notes[$i]}"
        [[ ${phase_states[$i]} == ok ]] || failed=1
    done
    printf '%-16s %-12s %8s\n' total "$([[ $failed == 0 ]] && echo ok || echo FAILED)" "$total"
    exit "$failed"
}
