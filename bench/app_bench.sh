#!/bin/bash
# SPDX-License-Identifier: MIT
# The running program on a private Xvfb with openbox, 1920 x 1080:
#  - CPU over an idle stretch in timed mode (default 120 s), % of one core;
#  - RSS after the first change and peak RSS beside a bare Qt Widgets window
#    with about as many controls;
#  - time from process start to the first wallpaper on the root window,
#    beside one `feh --no-fehbg --bg-fill` of the same 1920 x 1080 BMP.
# With -s everything runs with a private D-Bus session bus, as in a desktop
# session; without, as on a bare X server, where Qt's accessibility bridge
# finds no bus (libdbus then tries to start one with dbus-launch).
# Usage: bench/app_bench.sh [-s] [-i IDLE_SECONDS] [-n STARTUP_RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../build
idle=120
runs=11
bus=
while getopts si:n: opt; do
  case $opt in
    s) bus=-s ;;
    i) idle=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) sed -n '2,11p' "$0" >&2; exit 2 ;;
  esac
done

if [ "${TAPISTO_BENCH_INNER:-}" != 1 ]; then
  export TAPISTO_BENCH_INNER=1
  exec "$here/../tests/run_with_xvfb.sh" --wm --screen 1920x1080x24 "$0" $bus -i "$idle" -n "$runs"
fi
if [ -n "$bus" ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- "$0" $bus -i "$idle" -n "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pics"
cp "$build/app/Tapisto-sea.bmp" "$work/pics/one.bmp"   # 1920 x 1080, 24-bit
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Tapisto]\nPathName=%s\nMode_Flag=1\nIntervalTime=10\n' "$work/pics" >"$XDG_CONFIG_HOME/KWZ.ini"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hwm() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# Idle CPU and memory, in timed mode.
"$build/app/tapisto" &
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
echo "session bus: $([ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && echo private || echo none)"
echo "idle CPU over ${idle} s (timed mode): ${cpu} % of one core"
echo "RSS after the first change: tapisto ${now_app} kB, bare Qt window ${now_bare} kB, ratio $(awk -v a="$now_app" -v b="$now_bare" 'BEGIN { printf "%.2f", a / b }')"
echo "peak RSS: tapisto ${rss_app} kB, bare Qt window ${rss_bare} kB, ratio $(awk -v a="$rss_app" -v b="$rss_bare" 'BEGIN { printf "%.2f", a / b }')"

# Start to first wallpaper, interleaved with feh.
ours=() feh=()
for _ in $(seq "$runs"); do
  ours+=("$("$build/bench/first_wallpaper" "$build/app/tapisto")")
  feh+=("$("$build/bench/first_wallpaper" feh --no-fehbg --bg-fill "$work/pics/one.bmp")")
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_feh=$(printf '%s\n' "${feh[@]}" | median)
echo "start to first wallpaper, median of $runs: tapisto ${m_ours} ms, feh ${m_feh} ms, ratio $(awk -v a="$m_ours" -v b="$m_feh" 'BEGIN { printf "%.2f", a / b }')"
