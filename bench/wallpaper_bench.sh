#!/bin/bash
# SPDX-License-Identifier: MIT
# Times setting a 24-bit BMP as the X11 root wallpaper, whole process, with
# our set_wallpaper_once beside feh and hsetroot, on a private Xvfb per screen
# size. See README.md.
#
# Usage: wallpaper_bench.sh [-n RUNS] [-b SET_WALLPAPER_ONCE] [SIZE...]
#   SIZE as WIDTHxHEIGHT (default: 1920x1080 3840x2160). The picture has the
#   screen's size, as a wallpaper made for the screen has.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
runs=15
ours=$here/../build/bench/set_wallpaper_once

if bench_inner; then
  # On the Xvfb: interleave the three tools so drift hits all alike.
  runs=$1 ours=$2 file=$3
  measure() {  # prints wall milliseconds of one run of "$@"
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    local end=$EPOCHREALTIME
    echo "$(( (${end/./} - ${start/./}) ))" | awk '{ printf "%.2f\n", $1 / 1000 }'
  }
  # A client that watches the root as a panel does. Without one, every tool's
  # exit leaves the server without clients, and it resets: the wallpaper goes
  # and whoever connects during the reset is refused.
  spylog=$(mktemp)
  xprop -root -spy _XROOTPMAP_ID >"$spylog" 2>&1 &
  spy=$!
  trap 'kill $spy 2>/dev/null; rm -f "$spylog"' EXIT
  until [ -s "$spylog" ]; do sleep 0.01; done
  for _ in $(seq "$runs"); do
    echo "ours $(measure "$ours" "$file")"
    echo "feh $(measure feh --no-fehbg --bg-fill "$file")"
    echo "hsetroot $(measure hsetroot -fill "$file")"
  done
  # Peak resident set of ours, apart from the timed runs.
  for _ in 1 2 3; do
    /usr/bin/time -f "rss %M" "$ours" "$file" 2>&1 >/dev/null | grep '^rss'
  done
  exit 0
fi

while getopts n:b: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    b) ours=$OPTARG ;;
    *) sed -n '6,8s/^# //p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)

for tool in feh hsetroot convert Xvfb /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "wallpaper_bench: $tool is missing" >&2; exit 1; }
done
[ -x "$ours" ] || { echo "wallpaper_bench: build set_wallpaper_once first ($ours)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-10s %10s %10s %10s %12s %10s %14s\n' screen "ours ms" "feh ms" "hsetroot ms" "ours/feh" "ours KiB" "image+pixmap"
for size in "${sizes[@]}"; do
  width=${size%x*} height=${size#*x}
  file=$work/$size.bmp
  # A gradient with noise: no run-length or palette shortcut helps anyone.
  convert -size "$size" gradient:'#204080-#e0c040' -attenuate 0.3 +noise Uniform -type TrueColor "BMP3:$file"
  log=$work/$size.log
  bench_on_xvfb --screen "${size}x24" -- "$runs" "$ours" "$file" >"$log"

  ours_ms=$(awk '$1 == "ours" { print $2 }' "$log" | median)
  feh_ms=$(awk '$1 == "feh" { print $2 }' "$log" | median)
  hsetroot_ms=$(awk '$1 == "hsetroot" { print $2 }' "$log" | median)
  # The ratio within each round, then its median: robust against drift.
  ratio=$(awk '$1 == "ours" { o = $2 } $1 == "feh" { printf "%.4f\n", o / $2 }' "$log" | median)
  rss=$(awk '$1 == "rss" { print $2 }' "$log" | sort -n | tail -1)
  reference=$(( width * height * 4 * 2 / 1024 ))
  printf '%-10s %10.1f %10.1f %10.1f %12.2f %10d %14d\n' "$size" "$ours_ms" "$feh_ms" "$hsetroot_ms" "$ratio" "$rss" "$reference"
done
echo "(median of $runs interleaved runs; image+pixmap: a decoded 32-bit picture plus one screen pixmap, in KiB)"
