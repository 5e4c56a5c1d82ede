#!/usr/bin/env bash
# Runs the built test suite once more as an ordinary user, as the program runs for
# most people: file permissions then bind, so the cases of unreadable and unwritable
# files check what they promise. Needs root, which it gives up for the run.
# Usage: scripts/test-as-user.sh <build folder> [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?build folder}")
shift

if [[ $(id -u) -ne 0 ]]; then
    echo "test-as-user: runs as root, which it gives up" >&2
    exit 1
fi

user=sorvtest
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --create-home --shell /usr/sbin/nologin --comment "Sorv tests" "$user"
fi
home=$(getent passwd "$user" | cut -d: -f6)

# The user must reach the sources and may write the build folder (CTest's logs, the
# installation the end-to-end test makes). Folders above them that keep others out
# get the right to pass through, nothing more.
dir=$(realpath .)
while [[ "$dir" != / ]]; do
    if ! runuser -u "$user" -- test -x "$dir"; then
        echo "test-as-user: letting $user pass through $dir"
        chmod o+x "$dir"
    fi
    dir=$(dirname "$dir")
done
dir=$build
while [[ "$dir" != / ]]; do
    runuser -u "$user" -- test -x "$dir" || chmod o+x "$dir"
    dir=$(dirname "$dir")
done
owner=$(stat -c %u:%g "$build")
chown -R "$user:" "$build"
trap 'chown -R "$owner" "$build"' EXIT

# The user's own session-free environment: no root folders, no display, no bus.
# A desktop's sound servers run at a raised priority (nice -11, and real time through
# RTKit), which the user may not take itself: on a machine busy with other work the
# test servers then missed cycles of their graph, and the recordings had gaps. The run
# starts at that priority instead, which every process of it inherits.
status=0
nice -n -11 runuser -u "$user" -- env -i \
    PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" LOGNAME="$user" \
    LANG="${LANG:-C.UTF-8}" TMPDIR=/tmp DBUS_SESSION_BUS_ADDRESS=disabled: \
    ctest --test-dir "$build" --output-on-failure "$@" || status=$?
exit "$status"
