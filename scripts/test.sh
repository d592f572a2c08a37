#!/usr/bin/env bash
# Installs what is missing, checks the include layering of the libraries
# (scripts/check-layers.sh), builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test without sound hardware or a
# display; then builds the tests that exercise threads (*ThreadTest.cpp) with
# ThreadSanitizer in a second folder and runs them, and the stress program
# from that build; then fuzzes the WAV layer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh --tests
scripts/check-layers.sh

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# The leak check's thread tracer of GCC 12 and clang 14 misreads a block of
# dynamic thread-local storage (a library loaded at run time, as Qt's print
# support does) as an old glibc's and crashes at exit; without its
# __tls_get_addr interception it reads what it should.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_TSAN=ON \
  -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
# ThreadSanitizer needs the classic address layout, which some kernels only give
# with address randomisation turned off.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then no_aslr=(setarch "$(uname -m)" -R); fi
"${no_aslr[@]}" ctest --test-dir build/tsan --output-on-failure -j "$jobs"

# ---- Stress --------------------------------------------------------------------
# The main window under random user and component operations from several
# threads (tests/stress), 30 s on the virtual devices and 30 s on ALSA's
# plugins. A sanitizer report, an operation of 10 s or more, a failed health
# check, a component thread that ended ("The thread … gave up") or a window
# that does not close on the first request fails the script (the program's
# whole output is shown then); operations over 1 s and the diagnostic lines by
# kind are listed.
for backend in virtual alsa; do
  log=build/tsan/stress-$backend.log
  echo "stress: 30 s on the $backend devices"
  if ! "${no_aslr[@]}" build/tsan/tests/vx_stress --seconds 30 --backend "$backend" >"$log" 2>&1 ||
    grep -q -E 'Sanitizer|runtime error|The thread .* gave up: ' "$log"; then
    cat "$log"
    exit 1
  fi
  grep '^health check' "$log" || true
  sed -n '/^operations over 1 s:/,$p' "$log"
done

# ---- Fuzzing -------------------------------------------------------------------
# The WAV layer's libFuzzer target, built with clang in a folder of its own, runs
# for about a minute from the seed corpus that the WAV tests write. Each input
# is limited in time and memory, so a hang or a leak fails the run; the outer
# watchdog ends it should the fuzzer itself stall.
fuzz_seeds=build/fuzz/seeds
VX_FUZZ_SEEDS="$fuzz_seeds" build/test/tests/vx_test_wavefile --gtest_filter='FuzzSeeds.*' \
  >/dev/null
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_SANITIZE=ON -DVX_BUILD_FUZZ=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target vx_fuzz_wavefile
mkdir -p build/fuzz/corpus
timeout 300 build/fuzz/fuzz/vx_fuzz_wavefile -max_total_time=60 -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build/fuzz/ \
  build/fuzz/corpus "$fuzz_seeds"
