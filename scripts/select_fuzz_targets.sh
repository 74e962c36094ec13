#!/bin/bash
# SPDX-License-Identifier: MIT
# The lines of a fuzz build's target list (program, then its corpus folders)
# for the targets named, or every line when none is named. A name that is no
# target fails, naming the targets there are: a typo must not pass a gate by
# fuzzing nothing.
# Usage: scripts/select_fuzz_targets.sh TARGETS_TXT [fuzz_<name> ...]
set -euo pipefail
list=$1
shift
declare -A known=()
names=()
while read -r program _; do
  [ -n "$program" ] || continue
  known[$(basename "$program")]=1
  names+=("$(basename "$program")")
done <"$list"
for wanted in "$@"; do
  if [ -z "${known[$wanted]:-}" ]; then
    echo "no fuzz target '$wanted'; the targets are: ${names[*]}" >&2
    exit 2
  fi
done
while read -r program corpus; do
  [ -n "$program" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $(basename "$program") "* ]]; then
    continue
  fi
  echo "$program $corpus"
done <"$list"
