#!/bin/bash
# SPDX-License-Identifier: MIT
# The fuzz gate's choice of targets: every one, the ones named, and a name
# that is no target fails the gate instead of fuzzing nothing.
# Usage: select_targets_test.sh SELECT_FUZZ_TARGETS TARGETS_TXT
set -u
select=$1 list=$2
failed=0
first=$(sed -n 1p "$list") last=$(sed -n '$p' "$list")
name_of() { basename "${1%% *}"; }

out=$("$select" "$list") || { failed=1; echo "FAIL: every target: exit $?"; }
[ "$out" = "$(grep -v '^$' "$list")" ] || { failed=1; echo "FAIL: every target gave: $out"; }
out=$("$select" "$list" "$(name_of "$last")") || { failed=1; echo "FAIL: one target: exit $?"; }
[ "$out" = "$last" ] || { failed=1; echo "FAIL: one target gave: $out"; }
for bad in fuzz_no_such_target "$(name_of "$first")x" "fuzz_"; do
  if out=$("$select" "$list" "$(name_of "$first")" "$bad" 2>&1); then
    failed=1; echo "FAIL: '$bad' selected: $out"
  fi
  [[ "$out" == *"no fuzz target '$bad'"* ]] || { failed=1; echo "FAIL: '$bad' not named: $out"; }
done
[ $failed = 0 ] && echo "fuzz target selection: all, named, unknown names refused"
exit $failed
