#!/usr/bin/env bash
# Runs the stress program (tests/stress) for longer than scripts/test.sh does,
# after building it in the build folder of the chosen kind:
#
#   scripts/stress.sh [seconds] [virtual|alsa] [tsan|asan|release] [--seed S]
#                     [--slow-file on|off]
#
# (defaults: 600 s, virtual, tsan). The program prints what it found and ends
# with a non-zero status on a sanitizer report, an operation of 10 s or more,
# a failed health check, a component thread that ended ("The thread … gave
# up") or a window that did not close on the first request or waited on a
# slow read as it closed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/stress.sh [seconds] [virtual|alsa] [tsan|asan|release] [--seed S] [--slow-file on|off]"
seconds=${1:-600}
backend=${2:-virtual}
kind=${3:-tsan}
shift $(($# < 3 ? $# : 3))
[[ $seconds =~ ^[0-9]+$ && $backend =~ ^(virtual|alsa)$ ]] || { echo "$usage" >&2; exit 2; }
case $kind in
  tsan) folder=build/tsan
        flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_TSAN=ON -DVX_BUILD_BENCH=OFF) ;;
  asan) folder=build/test
        flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=ON) ;;
  release) folder=build/stress-release
           flags=(-DCMAKE_BUILD_TYPE=Release -DVX_BUILD_BENCH=OFF) ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

scripts/setup-deps.sh --tests
cmake -S . -B "$folder" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$folder" -j "$(nproc)" --target vx_stress

export QT_QPA_PLATFORM=offscreen
# The leak check's thread tracer of GCC 12 and clang 14 misreads a block of
# dynamic thread-local storage (a library loaded at run time, as Qt's print
# support does) as an old glibc's and crashes at exit; without its
# __tls_get_addr interception it reads what it should.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# ThreadSanitizer's own records grow with every thread the run starts: past
# 4 GB it lets them go rather than exhaust the machine's memory.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:memory_limit_mb=4096:suppressions=$PWD/tests/tsan.supp"
run=()
# ThreadSanitizer needs the classic address layout (see scripts/test.sh).
if [[ $kind == tsan ]] && setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
exec "${run[@]}" "$folder/tests/vx_stress" --seconds "$seconds" --backend "$backend" "$@"
