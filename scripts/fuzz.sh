#!/usr/bin/env bash
# Builds the settings file fuzzer with clang and sanitizers in build-fuzz and runs it
# for the given number of seconds (default 60), starting from tests/fuzz/corpus.
# Fails when the fuzzer finds a crash; the input is kept in build-fuzz/fuzz-work/artifacts.
# "build" instead of the seconds only builds it (scripts/test.sh does so while the
# suite runs).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
work="$build/fuzz-work"

source scripts/ccache-env.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSORV_FUZZ=ON -DSORV_BUILD_TESTS=OFF -DSORV_BUILD_BENCH=OFF
cmake --build "$build" --target fuzz_settings -j "$(nproc)"
if [[ $seconds == build ]]; then
    exit 0
fi

# Stack traces of a crash name the functions (llvm-14 has the symbolizer).
if [[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# New inputs go to the first folder, so the committed seeds stay as they are.
mkdir -p "$work/corpus" "$work/artifacts"
"$build/tests/fuzz/fuzz_settings" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" tests/fuzz/corpus
