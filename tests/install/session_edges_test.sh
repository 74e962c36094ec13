#!/bin/bash
# SPDX-License-Identifier: MIT
# The built program on this test's own bare X server (run_with_xvfb.sh, no
# session bus): Qt's own X11 options are taken (-name names the window's
# class instance), and after a TERM the program has saved and left no
# process of its own behind, a bus daemon that libdbus would launch
# included.
# Usage: session_edges_test.sh TAPISTO
set -u
exe=$1
work=$(mktemp -d)
mark=tapisto-session-edges-$$-$RANDOM
. "$(dirname "$0")/../marked_processes.sh"
mkdir -m 700 "$work/run" "$work/config"
failed=0

wait_for() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  return 1
}
has_window() { xdotool search --classname tapisto-edges >/dev/null 2>&1; }

env -u DBUS_SESSION_BUS_ADDRESS TAPISTO_TEST_MARK="$mark" XDG_RUNTIME_DIR="$work/run" \
  XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  "$exe" -name tapisto-edges -nograb -dograb -title edges 2>"$work/err" &
pid=$!
if ! wait_for has_window; then
  failed=1; echo "FAIL: no window of class instance tapisto-edges"; cat "$work/err"
fi
# The caption clock's first ticks: labels change, the accessibility bridge
# would look for its bus.
sleep 1
kill -TERM "$pid" 2>/dev/null
wait "$pid"; rc=$?; pid=
[ $rc = 0 ] || { failed=1; echo "FAIL: exit status $rc"; cat "$work/err"; }
grep -q '^PathName=' "$work/config/KWZ.ini" 2>/dev/null || { failed=1; echo "FAIL: nothing saved at TERM"; }
left=$(ours)
[ -z "$left" ] || { failed=1; echo "FAIL: left running after the program ended:"; echo "$left"; }
[ $failed = 0 ] && echo "session edges: Qt's X11 options taken, saved at TERM, nothing left running"
exit $failed
