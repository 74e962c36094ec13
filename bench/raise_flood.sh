#!/bin/bash
# SPDX-License-Identifier: MIT
# What a flood of later starts costs: the running program on a private Xvfb
# with openbox, and one client asking it to come to the front as fast as it
# can for SECONDS (default 10), or only COUNT times (-n) in that time. Prints
# the requests heard and the CPU the program and the X server spent.
# -p PROGRAM measures that tapisto instead of BUILD/app/tapisto (-b, default
# build/, configured with benchmarks).
# Usage: bench/raise_flood.sh [-t SECONDS] [-n COUNT] [-p PROGRAM] [-b BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../build
program=
seconds=10
count=0
while getopts t:n:p:b: opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    n) count=$OPTARG ;;
    p) program=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,9p' "$0" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
program=$(realpath "${program:-$build/app/tapisto}")
if [ "${TAPISTO_BENCH_INNER:-}" != 1 ]; then
  export TAPISTO_BENCH_INNER=1
  exec "$here/../tests/run_with_xvfb.sh" --wm "$0" -t "$seconds" -n "$count" -b "$build" -p "$program"
fi

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid"; rm -rf "$work"' EXIT
# Everyone's settings in here: nothing of the user's is read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb "$program" &
pid=$!
socket=
for _ in $(seq 200); do
  socket=$(ls "$XDG_RUNTIME_DIR"/tapisto-*.socket 2>/dev/null || true)
  [ -n "$socket" ] && break
  sleep 0.05
done
[ -n "$socket" ] || { echo "raise_flood: the program did not listen" >&2; exit 1; }
sleep 1  # past its start
xserver=$(ss -xlpn | grep "/tmp/.X11-unix/X${DISPLAY#:} " | grep -o 'pid=[0-9]*' | head -1 | cut -d= -f2)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
p0=$(ticks "$pid") x0=$(ticks "$xserver")
heard=$("$build/bench/raise_flood" "$socket" "$seconds" "$count")
p1=$(ticks "$pid") x1=$(ticks "$xserver")
echo "requests in ${seconds} s: $heard"
echo "program CPU: $(( (p1 - p0) * 1000 / hz )) ms; X server CPU: $(( (x1 - x0) * 1000 / hz )) ms"
