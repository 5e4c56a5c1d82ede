#!/usr/bin/env bash
# Start-up of sorv with a settings file of 10,000 events: time from exec until the
# program sits idle in its message loop (no CPU used for 200 ms), and its
# resident memory then. Usage: bench/startup.sh [path/to/sorv] [runs]
set -euo pipefail
SORV=${1:-build/sorv}
RUNS=${2:-5}
EVENTS=10000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_DIRS=$work/xdg QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$XDG_DATA_HOME/SORV" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

ini=$XDG_DATA_HOME/SORV/SORV.INI
{
    printf '[Options]\nStartWin=0\nStartMin=0\n[Events]\nCount=%d\n' $EVENTS
    for ((n = 1; n <= EVENTS; n++)); do
        printf -v p 'E%03d' "$n"
        printf '%sHH=%d\n%sMM=%d\n%sEN=1\n%sET=1\n%sCH=%d\n%sMF=/srv/sounds/bell%d.mp3\n%sVL=80\n' \
            "$p" $((n % 24)) "$p" $((n % 60)) "$p" "$p" "$p" $(((n % 5) + 1)) "$p" $n "$p"
    done
} >"$ini"
cp "$ini" "$work/original.ini"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }

for ((run = 1; run <= RUNS; run++)); do
    cp "$work/original.ini" "$ini"
    start=$(now_ms)
    "$SORV" &
    pid=$!
    last=-1 idle_since=0
    while :; do
        sleep 0.02
        cur=$(cpu_ticks $pid)
        t=$(now_ms)
        if [[ $cur == "$last" ]]; then
            ((t - idle_since >= 200)) && break
        else
            last=$cur idle_since=$t
        fi
    done
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    printf 'run %d: ready after %d ms (cpu %d ms), resident %d KiB\n' \
        $run $((idle_since - start)) $((cur * 1000 / ticks)) "$rss"
    kill -TERM $pid
    wait $pid || true
done
