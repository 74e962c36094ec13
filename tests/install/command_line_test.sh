#!/bin/bash
# SPDX-License-Identifier: MIT
# The command line of the built program, with no display at all: --help and
# --version print and exit 0, anything else prints the usage to stderr and
# exits 2; none of them writes settings or needs a window system.
# Usage: command_line_test.sh TAPISTO VERSION
set -u
exe=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/config"
failed=0

# args | exit code | stdout must match | stderr must match ('' = empty)
cases=(
  "--help|0|^Usage: tapisto \[options\]|"
  "-h|0|^Usage: tapisto|"
  "--version|0|^tapisto $version\$|"
  "-v|0|^tapisto $version\$|"
  "-platform offscreen --version|0|^tapisto $version\$|"
  "--bogus|2||Unknown option 'bogus'"
  "--help-all|2||Usage: tapisto"
  "-x|2||Usage: tapisto"
  "stray|2||unexpected argument 'stray'"
  "--version --bogus|2||Usage: tapisto"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args want_rc want_out want_err <<<"$c"
  # shellcheck disable=SC2086  # the arguments are meant to split
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" \
    "$exe" $args >"$work/out" 2>"$work/err"
  rc=$?
  ok=1
  [ "$rc" = "$want_rc" ] || ok=0
  if [ -n "$want_out" ]; then grep -qE "$want_out" "$work/out" || ok=0; else [ ! -s "$work/out" ] || ok=0; fi
  if [ -n "$want_err" ]; then grep -qE "$want_err" "$work/err" || ok=0; else [ ! -s "$work/err" ] || ok=0; fi
  if [ $ok = 0 ]; then
    failed=1
    echo "FAIL: tapisto $args: exit $rc (want $want_rc)"
    echo "--- stdout:"; cat "$work/out"; echo "--- stderr:"; cat "$work/err"
  fi
done
if [ -n "$(ls -A "$work/config")" ]; then
  failed=1
  echo "FAIL: settings written:"; ls -A "$work/config"
fi
[ $failed = 0 ] && echo "command line: ${#cases[@]} cases pass"
exit $failed
