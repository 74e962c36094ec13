#!/bin/bash
# SPDX-License-Identifier: MIT
# Quality gate: builds the fuzz targets of tests/fuzz/ as libFuzzer programs
# (clang, AddressSanitizer, UndefinedBehaviorSanitizer) into build-fuzz/ and
# runs each for FUZZ_SECONDS (default 60) on its corpus. What a run finds
# stays in build-fuzz/corpus/<target>/ for the next run; an input that fails
# is kept in build-fuzz/artifacts/.
# Usage: scripts/check_fuzz.sh [fuzz_<name> ...]   (default: every target; a
# name that is no target fails before anything is built)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test gates
jobs=${JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-60}
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp
export QT_QPA_PLATFORM=offscreen
# The settings target saves files, each save synced to disk: in memory that
# costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/tapisto-fuzz.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTAPISTO_FUZZ=ON >/dev/null
# The targets asked for, known before anything is built.
selected=$(./scripts/select_fuzz_targets.sh build-fuzz/tests/fuzz/targets.txt "$@") || {
  echo "check_fuzz: nothing fuzzed" >&2
  exit 2
}
cmake --build build-fuzz -j"$jobs" --target fuzz_targets

mkdir -p build-fuzz/artifacts
status=0
summary=()
while read -r program corpus; do
  name=$(basename "$program")
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  log=build-fuzz/$name.log
  echo "== $name: $seconds s"
  # shellcheck disable=SC2086  # the corpus is a list of folders
  if "$program" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$name-" "$work" $corpus >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    summary+=("$name: $runs runs, no fault")
  else
    tail -n 60 "$log"
    summary+=("$name: FAILED (build-fuzz/artifacts/, $log)")
    status=1
  fi
done <<<"$selected"
printf '%s\n' "${summary[@]}"
exit $status
