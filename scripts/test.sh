#!/usr/bin/env bash
# Installs what is missing, builds Sorv with its tests and runs the whole suite.
# Each test starts the services it uses itself (a private PulseAudio with a null
# sink, Xvfb, a private D-Bus bus) and stops them again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j "$jobs"

# Keep tests away from the real user's files and session.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER
ctest --test-dir build-test --output-on-failure -j "$jobs" -LE package

# The Debian package, built and checked with lintian. In CI (or with
# SORV_TEST_PACKAGE=1) it is also installed into this machine, started from its
# menu entry's command on a desktop of the test's own, and removed again.
bash scripts/package.sh
if [[ -n "${CI:-}" || "${SORV_TEST_PACKAGE:-}" == 1 ]]; then
    bash scripts/package-check.sh
fi

if [[ -f tests/fuzz/CMakeLists.txt ]]; then
    bash scripts/fuzz.sh "${SORV_FUZZ_SECONDS:-60}"
fi
