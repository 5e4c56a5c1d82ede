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
exec "$prefix/bin/sorv" "$@"
