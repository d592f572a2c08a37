#!/usr/bin/env bash
# Installs what is missing, checks the include layering of the libraries
# (scripts/check-layers.sh), builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test without sound hardware or a
# display; then builds the tests that exercise threads (*ThreadTest.cpp) with
# ThreadSanitizer in a second folder and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
scripts/check-layers.sh

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_TSAN=ON \
  -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# ThreadSanitizer needs the classic address layout, which some kernels only give
# with address randomisation turned off.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then no_aslr=(setarch "$(uname -m)" -R); fi
"${no_aslr[@]}" ctest --test-dir build/tsan --output-on-failure -j "$jobs"
