#!/usr/bin/env bash
# Builds the sound engine's tests with a sanitizer and runs them:
#     bash scripts/sanitize.sh thread     # ThreadSanitizer
#     bash scripts/sanitize.sh address    # AddressSanitizer + UndefinedBehaviorSanitizer
# A second argument "build" only builds them (scripts/test.sh does so while the
# suite runs).
# Any report fails the run. Only the output, channel, player, preview, volume and
# scheduler-with-sound tests are built (in build-tsan or build-asan) and run, on
# PulseAudio only, so that the run stays short. SORV_SANITIZE_JOBS sets the build's
# jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:?thread or address}
only_build=${2:-}
fixed_layout=()
# (tst_engineleaks stays out: its checks wait for the engine's own timing, and the
# leak checker of the address build covers the same ground.)
tests=(tst_audiooutput tst_channelfaults tst_mediaplayer tst_medplay tst_scheduler_sound
    tst_eventpreview tst_soundserver tst_volume)
supp=$PWD/tests/sanitizers
case $kind in
thread)
    dir=build-tsan
    # die_after_fork=0: the tests start helper programs (sound server, recorder, sox)
    # from a process that already has threads; the child only runs until its exec.
    # ignore_noninstrumented_modules=1: GLib, GStreamer and Qt are not instrumented, and
    # they hand memory from thread to thread behind futexes and atomic reference counts
    # that ThreadSanitizer cannot see. Without it, each free() or memcpy() they make
    # on such memory looks like a race with the thread that had it before. Every
    # access of Sorv's own code, and every lock it takes, is still checked, also in
    # callbacks that a library runs on its threads (the canary shows it).
    export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 die_after_fork=0 ignore_noninstrumented_modules=1 suppressions=$supp/tsan.supp"
    expected="WARNING: ThreadSanitizer: data race"
    # This compiler's ThreadSanitizer knows the memory layout of kernels with up to 28
    # bits of address randomisation; newer kernels may use more. A fixed layout works
    # on all of them, where the system lets us ask for it.
    if setarch -R true 2>/dev/null; then
        fixed_layout=(setarch -R)
    fi
    ;;
address)
    dir=build-asan
    # fast_unwind_on_malloc=0: GLib and GStreamer have no frame pointers, so only the
    # full unwinder tells their own leaks from ours (tests/sanitizers/lsan.supp).
    export ASAN_OPTIONS="halt_on_error=1 detect_stack_use_after_return=1 strict_init_order=1 detect_leaks=1 fast_unwind_on_malloc=0"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 suppressions=$supp/ubsan.supp"
    expected="ERROR: AddressSanitizer: heap-use-after-free"
    ;;
*)
    echo "usage: $0 thread|address" >&2
    exit 2
    ;;
esac

# GLib's slice allocator hands blocks between threads through its own magazines,
# which neither sanitizer can see into: with plain malloc they see every block.
export G_SLICE=always-malloc

jobs=${SORV_SANITIZE_JOBS:-$(nproc)}
start=$SECONDS
# Only the engine and the tests are instrumented (tests/sanitizers/Sanitize.cmake);
# the rest is compiled as in the ordinary build, so the compiler cache has it.
# With the same warning flags as the ordinary build: other flags would make every
# shared object a miss.
source scripts/ccache-env.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORV_BUILD_BENCH=OFF \
    -DSORV_WERROR="${SORV_WERROR:-OFF}" -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    -DSORV_SANITIZE="$kind" -DCMAKE_PROJECT_INCLUDE="$supp/Sanitize.cmake" >/dev/null
cmake --build "$dir" -j "$jobs" --target sanitizer_canary "${tests[@]}"
built=$SECONDS
if [[ $only_build == build ]]; then
    echo "sanitize $kind: built in $((built - start)) s"
    exit 0
fi

# The checker, with these options, must still see a fault that is there.
canary() { # <expected report> [canary arguments...]
    local expected=$1
    shift
    if "${fixed_layout[@]}" "$dir/tests/sanitizer_canary" "$@" >"$dir/canary.log" 2>&1 ||
        ! grep -q "$expected" "$dir/canary.log"; then
        cat "$dir/canary.log" >&2
        echo "sanitize $kind: the canary's fault was not reported: $expected" >&2
        exit 1
    fi
}
canary "$expected"
if [[ $kind == address ]]; then
    # A GStreamer buffer leaked by our code, past the suppressions of the libraries'
    # own leaks.
    canary "in gst_buffer_new_allocate" leak
fi

export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER
regex="^($(
    IFS='|'
    echo "${tests[*]}"
))\$"
"${fixed_layout[@]}" ctest --test-dir "$dir" --output-on-failure -R "$regex"
echo "sanitize $kind: built in $((built - start)) s, tests ran in $((SECONDS - built)) s"
