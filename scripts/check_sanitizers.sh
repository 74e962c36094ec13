#!/bin/bash
# SPDX-License-Identifier: MIT
# Quality gate: builds everything with gcc's AddressSanitizer (LeakSanitizer
# included) and UndefinedBehaviorSanitizer into build-asan/ and runs the whole
# test suite there. The first report of either ends the program and fails its
# test. Arguments go to ctest (-R core etc.); JOBS sets the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test
jobs=${JOBS:-$(nproc)}
# Allocation stacks unwound through Qt too (built without frame pointers), so
# that a suppression can name the function in the library that leaks.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:fast_unwind_on_malloc=0:malloc_context_size=12
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DTAPISTO_SANITIZE=address,undefined -DTAPISTO_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
cd build-asan
ctest --output-on-failure -j"$jobs" "$@"
