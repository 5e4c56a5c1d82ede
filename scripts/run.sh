#!/usr/bin/env bash
# Installs what is missing, builds Sorv, installs it under /usr/local (through
# sudo when not root; SORV_PREFIX chooses another prefix) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run

prefix="${SORV_PREFIX:-/usr/local}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORV_BUILD_TESTS=OFF \
    -DSORV_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build build

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
    mkdir -p "$prefix" 2>/dev/null || true
    [[ -w "$prefix" ]] || SUDO=(sudo)
fi
"${SUDO[@]}" cmake --install build

# Sorv plays through the desktop's sound server (PulseAudio or PipeWire) and
# never installs one. Without any it still runs its schedule; sound events then
# fail and are marked so.
sound_server_running() {
    local run_dir="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
    [[ -n "${PULSE_SERVER:-}" || -S "$run_dir/pulse/native" || -S "$run_dir/pipewire-0" ]]
}
if ! sound_server_running; then
    echo "No sound server (PulseAudio or PipeWire) is running for this user: Sorv starts" \
        "and runs its schedule, but its sound events fail until one runs." >&2
fi
exec "$prefix/bin/sorv" "$@"
