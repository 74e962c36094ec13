#!/bin/bash
# SPDX-License-Identifier: MIT
# The command line of the built program, with no display at all: --help and
# --version print and exit 0 (1 when stdout cannot take them), whatever Qt
# options come with them; a start without a display says so in one line and
# exits 1; on a window system (the offscreen one here) what Qt has not taken
# prints the usage to stderr and exits 2. None of them writes settings.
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
  "-name foo -nograb --version|0|^tapisto $version\$|"
  "--version --bogus|0|^tapisto $version\$|"
  "|1||^tapisto: cannot open display\$"
  "-display :65000|1||^tapisto: cannot open display :65000\$"
  "-platform offscreen --bogus|2||^tapisto: unknown option '--bogus'\$"
  "-platform offscreen --help-all|2||^tapisto: unknown option '--help-all'\$"
  "-platform offscreen -x|2||^Usage: tapisto"
  "-platform offscreen stray|2||^tapisto: unexpected argument 'stray'\$"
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
  # Qt's own advice and abort are not what a user should see.
  if grep -q "Reinstalling" "$work/err"; then ok=0; fi
  if [ "$want_rc" = 1 ] && [ "$(wc -l <"$work/err")" != 1 ]; then ok=0; fi
  if [ $ok = 0 ]; then
    failed=1
    echo "FAIL: tapisto $args: exit $rc (want $want_rc)"
    echo "--- stdout:"; cat "$work/out"; echo "--- stderr:"; cat "$work/err"
  fi
done
# A full stdout is an error, as for GNU tools.
for args in --help --version; do
  if env -u DISPLAY -u WAYLAND_DISPLAY "$exe" $args >/dev/full 2>"$work/err"; then
    failed=1; echo "FAIL: tapisto $args >/dev/full exits 0"
  fi
  grep -q "^tapisto: write error" "$work/err" || { failed=1; echo "FAIL: tapisto $args >/dev/full says nothing"; }
done
if [ -n "$(ls -A "$work/config")" ]; then
  failed=1
  echo "FAIL: settings written:"; ls -A "$work/config"
fi
[ $failed = 0 ] && echo "command line: ${#cases[@]} cases pass"
exit $failed
