#!/usr/bin/env bash
# Installs what is missing, builds Sorv and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORV_BUILD_TESTS=OFF -DSORV_BUILD_BENCH=OFF
cmake --build build
exec build/sorv "$@"
