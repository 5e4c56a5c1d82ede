#!/usr/bin/env bash
# Installs what is missing, builds Sorv with its tests and runs the whole suite.
# Each test starts the services it uses itself (a private PulseAudio with a null
# sink, Xvfb, a private D-Bus bus) and stops them again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
bash scripts/format-check.sh

# In CI a compiler warning fails the build.
werror=OFF
if [[ -n "${CI:-}" ]]; then
    werror=ON
fi
jobs=$(nproc)
# Paths relative to the checkout in the compiler cache (when installed): the
# sanitizer builds below then take the objects they share with this one from it.
export CCACHE_BASEDIR=$PWD
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORV_WERROR="$werror"
cmake --build build-test -j "$jobs"

# Keep tests away from the real user's files and session.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER
ctest --test-dir build-test --output-on-failure -j "$jobs" -LE package

# CI runs as root, for whom every file is readable and writable: there the suite runs
# once more as an ordinary user (SORV_TEST_AS_USER=1 asks for it elsewhere).
if [[ $(id -u) -eq 0 && (-n "${CI:-}" || "${SORV_TEST_AS_USER:-}" == 1) ]]; then
    bash scripts/test-as-user.sh build-test -j "$jobs" -LE package
fi

# The sound engine's tests once more under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer: a memory error, a leak,
# undefined behaviour or a data race fails the run.
bash scripts/sanitize.sh address
bash scripts/sanitize.sh thread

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
