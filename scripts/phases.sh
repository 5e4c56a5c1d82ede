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

# Runs a command with its output in build-logs/<name>.log and appends
# "<name> <status> <seconds>" to a status file; meant to run as a job of its own.
logged_run() { # <status file> <name> <command...>
    local file=$1 name=$2 start=$SECONDS status=0
    shift 2
    "$@" >"build-logs/$name.log" 2>&1 || status=$?
    echo "$name $status $((SECONDS - start))" >>"$file"
}

# Waits for the jobs that logged_run wrote to a status file, and records each run
# as a phase of its own with the note given; a failed one's log is printed.
phase_wait_logged() { # <status file> <note> <jobs...>
    local file=$1 note=$2 name status took
    shift 2
    wait "$@"
    while read -r name status took; do
        if ((status == 0)); then
            phase_record "$name" ok "$took" "$note"
        else
            echo "=== phase $name: FAILED ($status); its log, build-logs/$name.log:"
            cat "build-logs/$name.log"
            phase_record "$name" "FAILED ($status)" "$took" "$note; log: build-logs/$name.log"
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
