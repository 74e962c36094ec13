# SPDX-License-Identifier: MIT
# What the benchmark scripts share; sourced, after `set -euo pipefail`.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# median: of the numbers on standard input, one a line; the mean of the two
# in the middle for an even count, nothing for none.
median() {
  sort -n | awk '{ a[NR] = $1 } END { if (NR) print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# True in the run that bench_on_xvfb started.
bench_inner() { [ "${TAPISTO_BENCH_INNER:-}" = 1 ]; }

# bench_on_xvfb [-c CPUS] [run_with_xvfb.sh OPTIONS...] -- [ARGS...]: runs
# this script again with ARGS on a private X server (and window manager) of
# its own, pinned to CPUS (as taskset -c takes them) when given, server and
# manager included; returns its status.
bench_on_xvfb() {
  bench_xvfb_command "$@"
  "${bench_command[@]}"
}

# bench_move_to_xvfb: as bench_on_xvfb, in place of this run, unless this
# is already the run on the X server.
bench_move_to_xvfb() {
  bench_inner && return 0
  bench_xvfb_command "$@"
  exec "${bench_command[@]}"
}

bench_xvfb_command() {
  bench_command=(env TAPISTO_BENCH_INNER=1)
  if [ "${1:-}" = -c ]; then
    [ -n "$2" ] && bench_command+=(taskset -c "$2")
    shift 2
  fi
  bench_command+=("$bench_dir/../tests/run_with_xvfb.sh")
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    bench_command+=("$1")
    shift
  done
  shift
  bench_command+=("$0" "$@")
}

# bench_move_to_bus ARGS...: runs this script again with ARGS in a private
# D-Bus session bus, in place of this run, unless one is there already.
bench_move_to_bus() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && return 0
  exec dbus-run-session -- "$0" "$@"
}
