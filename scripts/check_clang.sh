#!/bin/bash
# SPDX-License-Identifier: MIT
# Quality gate: builds everything with clang into build-clang/, warnings as
# errors, and runs the whole test suite there. (gcc's warnings are errors in
# the sanitizer build.) Arguments go to ctest; JOBS sets the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test gates
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTAPISTO_WERROR=ON >/dev/null
cmake --build build-clang -j"$jobs"
cd build-clang
ctest --output-on-failure -j"$jobs" "$@"
