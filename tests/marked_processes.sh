# SPDX-License-Identifier: MIT
# For shell tests that start programs which start others (bus daemons, a
# desktop's services): each is started with TAPISTO_TEST_MARK=$mark in its
# environment, and whatever carries the mark is ended at exit, with $pid
# and the folder $work. Sourced after exe, work and mark are set.
pid=
# Whatever carries our mark was started by this test.
ours() {
  for p in /proc/[0-9]*; do
    grep -qzx "TAPISTO_TEST_MARK=$mark" "$p/environ" 2>/dev/null && echo "${p#/proc/} $(cat "$p/comm" 2>/dev/null)"
  done
}
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  ours | while read -r p _; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
