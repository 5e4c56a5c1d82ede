#!/usr/bin/env bash
# CPU use of a running sorv that only ticks: 1,000 events, none due while it is
# measured, the events window shown. Waits until start-up is over, then reads the
# process's CPU time over a window of seconds.
# Usage: bench/idle_cpu.sh [path/to/sorv] [seconds]
set -euo pipefail
SORV=${1:-build/sorv}
SECONDS_TO_MEASURE=${2:-60}
EVENTS=1000

work=$(mktemp -d)
pid=
stop() {
    if [[ -n $pid ]]; then
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" || true
    fi
    rm -rf "$work"
}
trap stop EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_DIRS=$work/xdg DBUS_SESSION_BUS_ADDRESS=disabled:
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$XDG_DATA_HOME/SORV" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Events twelve hours away from now, so that no event falls due while measuring.
hour=$(((10#$(date +%H) + 12) % 24))
ini=$XDG_DATA_HOME/SORV/SORV.INI
{
    printf '[Options]\nStartWin=0\nStartMin=0\n[Events]\nCount=%d\n' $EVENTS
    for ((n = 1; n <= EVENTS; n++)); do
        printf -v p 'E%03d' "$n"
        printf '%sHH=%d\n%sMM=%d\n%sEN=1\n%sET=3\n%sCH=%d\n' \
            "$p" $hour "$p" $((n % 60)) "$p" "$p" "$p" $((n % 6))
    done
} >"$ini"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

"$SORV" &
pid=$!
sleep 5 # start-up
before=$(cpu_ticks $pid)
sleep "$SECONDS_TO_MEASURE"
after=$(cpu_ticks $pid)
used_ms=$(((after - before) * 1000 / ticks))
awk -v ms=$used_ms -v s="$SECONDS_TO_MEASURE" \
    'BEGIN { printf "idle with %d events: %d ms CPU in %d s = %.3f %% of one core\n", '$EVENTS', ms, s, ms / (s * 10) }'
