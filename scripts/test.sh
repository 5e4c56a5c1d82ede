#!/usr/bin/env bash
# Installs what is missing, builds Sorv with its tests and runs the whole suite.
# Each test starts the services it uses itself (a private PulseAudio with a null
# sink, Xvfb, a private D-Bus bus) and stops them again.
#
# The run goes through every phase even when one fails, so that a failed suite does
# not hide what the sanitizers, the package or the fuzzer would have said; it ends
# with a table of each phase's status and time and fails if any phase failed.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh

# In CI a compiler warning fails the build, and the package is installed and checked.
werror=OFF
if [[ -n "${CI:-}" ]]; then
    werror=ON
fi
export SORV_WERROR=$werror
jobs=$(nproc)
source scripts/ccache-env.sh

# Keep tests away from the real user's files and session.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER

phase deps bash scripts/deps.sh test || phases_end
phase format bash scripts/format-check.sh
phase build eval 'cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSORV_WERROR="$werror" && cmake --build build-test -j "$jobs"'
built=$?

# The sound suites run one at a time and spend most of their time waiting on the
# sound server, which leaves the cores idle: the sanitizer builds, the fuzzer's
# build and the Debian package (built and checked with lintian) use them
# meanwhile, at the lowest priority so that the suite keeps its pace. Their logs
# are in build-logs/.
background_builds() {
    local file=build-logs/background.status
    logged_run "$file" asan-build nice -n 19 bash scripts/sanitize.sh address build
    logged_run "$file" tsan-build nice -n 19 bash scripts/sanitize.sh thread build
    if [[ -f tests/fuzz/CMakeLists.txt ]]; then
        logged_run "$file" fuzz-build nice -n 19 bash scripts/fuzz.sh build
    fi
    logged_run "$file" package nice -n 19 bash scripts/package.sh
}
mkdir -p build-logs
: >build-logs/background.status
background_builds &
builder=$!

if ((built == 0)); then
    # As root every file is readable and writable, so the suite runs as an ordinary
    # user wherever it can: the permission cases then check what they promise. Tests
    # that root alone can make (installing the package) run in their own phase.
    if [[ $(id -u) -eq 0 && (-n "${CI:-}" || "${SORV_TEST_AS_USER:-}" == 1) ]]; then
        phase suite bash scripts/test-as-user.sh build-test -j "$jobs" -LE package
    else
        phase suite ctest --test-dir build-test --output-on-failure -j "$jobs" -LE package
    fi
else
    phase_skipped suite "the build failed"
fi

phase_wait_logged build-logs/background.status "in the background" "$builder"

# The sound engine's tests once more under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer: a memory error, a leak,
# undefined behaviour or a data race fails the run. The two runs wait on their own
# sound servers most of the time, so they run side by side, and the settings
# fuzzer (one core, at the lowest priority) beside them.
: >build-logs/side-by-side.status
logged_run build-logs/side-by-side.status asan bash scripts/sanitize.sh address &
asan=$!
logged_run build-logs/side-by-side.status tsan bash scripts/sanitize.sh thread &
tsan=$!
side_jobs=("$asan" "$tsan")
if [[ -f tests/fuzz/CMakeLists.txt ]]; then
    logged_run build-logs/side-by-side.status fuzz \
        nice -n 19 bash scripts/fuzz.sh "${SORV_FUZZ_SECONDS:-60}" &
    side_jobs+=($!)
fi
phase_wait_logged build-logs/side-by-side.status "side by side" "${side_jobs[@]}"

# In CI (or with SORV_TEST_PACKAGE=1) the package built above is also installed into
# this machine, started from its menu entry's command on a desktop of the test's
# own, and removed again.
if [[ -n "${CI:-}" || "${SORV_TEST_PACKAGE:-}" == 1 ]]; then
    if grep -q '^package 0 ' build-logs/background.status && ((built == 0)); then
        phase package-check bash scripts/package-check.sh
    else
        phase_skipped package-check "no package or no test build"
    fi
fi

phases_end
