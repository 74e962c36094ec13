#!/bin/bash
# SPDX-License-Identifier: MIT
# The running program on a private Xvfb with openbox, 1920 x 1080:
#  - CPU over an idle stretch in timed mode (default 120 s), % of one core;
#  - RSS after the first change and peak RSS beside a bare Qt Widgets window
#    with about as many controls;
#  - time from process start to the first wallpaper on the root window,
#    interleaved with one `feh --no-fehbg --bg-fill` and one
#    `nitrogen --set-zoom-fill` of the same 1920 x 1080 BMP; the ratios last.
# With -s everything runs with a private D-Bus session bus, as in a desktop
# session; without, as on a bare X server, where Qt's accessibility bridge
# finds no bus (libdbus then tries to start one with dbus-launch).
# -n RUNS measures the start figure alone, RUNS rounds of the three setters.
# -p PROGRAM measures that tapisto (an installed or packaged copy) instead of
# BUILD/app/tapisto; the helpers always come from BUILD (-b, default build/,
# configured with tests). -c CPUS pins the whole run (X server, window
# manager, every process measured) to those cores, as taskset -c takes them.
# Usage: bench/app_bench.sh [-s] [-i IDLE_SECONDS] [-n STARTUP_RUNS]
#                           [-p PROGRAM] [-b BUILD] [-c CPUS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$here/../build
program=
idle=120
runs=15
alone=
bus=
cpus=
while getopts si:n:p:b:c: opt; do
  case $opt in
    s) bus=-s ;;
    i) idle=$OPTARG ;;
    n) runs=$OPTARG; alone=1 ;;
    p) program=$OPTARG ;;
    b) build=$OPTARG ;;
    c) cpus=$OPTARG ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
program=$(realpath "${program:-$build/app/tapisto}")
args=($bus -i "$idle" -b "$build" -p "$program")
[ -n "$alone" ] && args+=(-n "$runs")

bench_move_to_xvfb -c "$cpus" --wm --screen 1920x1080x24 -- "${args[@]}"
[ -z "$bus" ] || bench_move_to_bus "${args[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pics"
cp "$build/app/Tapisto-sea.bmp" "$work/pics/one.bmp"   # 1920 x 1080, 24-bit
# Everyone's settings in here: nothing of the user's is read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Tapisto]\nPathName=%s\nMode_Flag=1\nIntervalTime=10\n' "$work/pics" >"$XDG_CONFIG_HOME/KWZ.ini"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hwm() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# What was measured, and on what.
info=$(objcopy -O binary -j .tapisto.build "$program" /dev/stdout 2>/dev/null | tr -d '\0' || true)
echo "program: $program (${info:-build not recorded})"
echo "machine: $(nproc --all) cores, this run on $(nproc) ($(taskset -pc $$ | sed 's/.*: //')), $(uname -r), Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo '?')"
echo "session bus: $([ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && echo private || echo none)"
echo "load average at start: $(load)"

if [ -z "$alone" ]; then
  # Idle CPU and memory, in timed mode.
  "$program" &
  app=$!
  "$build/bench/bare_window" &
  bare=$!
  sleep 3  # both settled: first wallpaper drawn, windows mapped
  now_app=$(rss $app)
  now_bare=$(rss $bare)
  hz=$(getconf CLK_TCK)
  t0=$(ticks $app)
  start=$EPOCHREALTIME
  sleep "$idle"
  t1=$(ticks $app)
  end=$EPOCHREALTIME
  wall_us=$(( ${end/./} - ${start/./} ))
  cpu=$(awk -v t=$((t1 - t0)) -v hz="$hz" -v us="$wall_us" 'BEGIN { printf "%.3f", 100 * t / hz / (us / 1e6) }')
  rss_app=$(hwm $app)
  rss_bare=$(hwm $bare)
  kill $app $bare
  wait $app $bare 2>/dev/null || true
  echo "idle CPU over ${idle} s (timed mode): ${cpu} % of one core"
  echo "RSS after the first change: tapisto ${now_app} kB, bare Qt window ${now_bare} kB, ratio $(ratio "$now_app" "$now_bare")"
  echo "peak RSS: tapisto ${rss_app} kB, bare Qt window ${rss_bare} kB, ratio $(ratio "$rss_app" "$rss_bare")"
  echo "load average after memory: $(load)"
fi

# Start to first wallpaper, the three setters in turn, round after round.
ours=() feh=() nitrogen=()
for _ in $(seq "$runs"); do
  ours+=("$("$build/bench/first_wallpaper" "$program")")
  feh+=("$("$build/bench/first_wallpaper" feh --no-fehbg --bg-fill "$work/pics/one.bmp")")
  nitrogen+=("$("$build/bench/first_wallpaper" nitrogen --set-zoom-fill "$work/pics/one.bmp")")
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_feh=$(printf '%s\n' "${feh[@]}" | median)
m_nitrogen=$(printf '%s\n' "${nitrogen[@]}" | median)
echo "load average after the start figure: $(load)"
echo "start to first wallpaper, median of $runs interleaved: tapisto ${m_ours} ms, feh ${m_feh} ms, nitrogen ${m_nitrogen} ms"
echo "start ratio: tapisto / feh $(ratio "$m_ours" "$m_feh"), tapisto / nitrogen $(ratio "$m_ours" "$m_nitrogen")"
