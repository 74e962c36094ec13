#!/bin/bash
# SPDX-License-Identifier: MIT
# Start to first wallpaper under openbox and under dwm (a tiling manager that
# answers neither the frame-extents request nor the window states), on a
# private Xvfb each, median of N runs. The window shows before the wallpaper.
# Usage: bench/wm_start_bench.sh [-n RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$here/../build
runs=11
while getopts n: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    *) sed -n '2,5p' "$0" >&2; exit 2 ;;
  esac
done

if ! bench_inner; then
  for wm in --wm --dwm; do
    TAPISTO_BENCH_WM=$wm bench_on_xvfb $wm -- -n "$runs"
  done
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pics"
cp "$build/app/Tapisto-sea.bmp" "$work/pics/one.bmp"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Tapisto]\nPathName=%s\nMode_Flag=1\nConfFlag=1\n' "$work/pics" >"$XDG_CONFIG_HOME/KWZ.ini"
times=()
for _ in $(seq "$runs"); do
  times+=("$("$build/bench/first_wallpaper" "$build/app/tapisto")")
done
median=$(printf '%s\n' "${times[@]}" | median)
name=openbox
[ "$TAPISTO_BENCH_WM" = --dwm ] && name=dwm
echo "$name: start to first wallpaper, median of $runs: ${median} ms (min $(printf '%s\n' "${times[@]}" | sort -n | head -1), max $(printf '%s\n' "${times[@]}" | sort -n | tail -1))"
