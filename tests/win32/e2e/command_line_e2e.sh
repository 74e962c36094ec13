#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe's command line under wine, with no display: --help and
# --version reach a redirected cmd /c and the standard output wine gives
# it, and end with 0 before any window or setting; a fault ends with 2 and
# the usage on the standard error.
# Usage (from CTest): command_line_e2e.sh TAPISTO_EXE VERSION
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1 version=$2
e2e_work "$exe"
w=$(winpath "$work")
failed=0
# how | arguments | exit code | stdout starts with | stderr starts with ('' = empty)
cases=(
  "direct|--version|0|tapisto $version|"
  "direct|--help|0|Usage: tapisto [options]|"
  "direct|--bogus|2||tapisto: unknown option '--bogus'"
  "cmd|--version|0|tapisto $version|"
  "cmd|-h|0|Usage: tapisto [options]|"
  "cmd|stray|2||tapisto: unexpected argument 'stray'"
)
for c in "${cases[@]}"; do
  IFS='|' read -r how args want_rc want_out want_err <<<"$c"
  rm -f "$work/out" "$work/err"
  if [ "$how" = direct ]; then
    # shellcheck disable=SC2086  # the arguments are meant to split
    timeout 60 "$WINE" "$work/tapisto.exe" $args >"$work/out" 2>"$work/err"
    rc=$?
  else
    rc=$(timeout 60 "$WINE" cmd /c "$w\\tapisto.exe $args >$w\\out 2>$w\\err & echo %errorlevel%" | tr -d '\r')
  fi
  out=$(tr -d '\r' <"$work/out" 2>/dev/null)
  err=$(tr -d '\r' <"$work/err" 2>/dev/null)
  ok=1
  [ "$rc" = "$want_rc" ] || ok=0
  [ "${out:0:${#want_out}}" = "$want_out" ] && { [ -n "$want_out" ] || [ -z "$out" ]; } || ok=0
  [ "${err:0:${#want_err}}" = "$want_err" ] && { [ -n "$want_err" ] || [ -z "$err" ]; } || ok=0
  if [ $ok = 1 ]; then
    echo "ok: $how tapisto $args"
  else
    failed=1
    echo "FAIL: $how tapisto $args: exit $rc (want $want_rc)" >&2
    printf -- '--- stdout:\n%s\n--- stderr:\n%s\n' "$out" "$err" >&2
  fi
done
if "$WINE" reg query 'HKCU\Software\KWZ\Tapisto' >/dev/null 2>&1; then
  echo "FAIL: settings written" >&2
  failed=1
fi
exit $failed
