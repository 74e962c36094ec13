#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe under wine 8, side by side with minimal Win32 C programs, in
# one wine prefix with a 1920 x 1080 virtual desktop on a private Xvfb:
#  - process start to the wallpaper set (the SystemParametersInfoW call
#    returning), against set_wallpaper_min.exe setting the same bitmap,
#    interleaved, median of N; beside them a bare window's start to shown;
#  - CPU over an idle minute in timed mode, % of one core, beside a bare
#    window that puts the time in its caption each second;
#  - the working set 2 s after the first change, against bare_window.exe
#    (as many controls, the same manifest) shown and idle;
#  - the sizes of the exe, the zip and the MSI of the release build.
# Nothing traces the programs: each writes the time it reached its step to
# a file (platform/win32/win32_start_mark.h), tapisto.exe from a build of
# its own with -DTAPISTO_START_MARK=ON, which this script makes in
# BENCH_BUILD (default build-win-bench, JOBS=6 jobs).
# Absolute times under wine say little; the ratios are the claim.
# Usage: bench/win32/wine_bench.sh [-i IDLE_SECONDS] [-n RUNS] [-b BENCH_BUILD]
#          [-c CPUS] [-x NAME=EXE ...]
#   (after scripts/build-windows.sh, whose build-win/ gives the sizes)
#   -c: runs Xvfb, the wine server and every program on those cores
#       (taskset -c CPUS), away from whatever else the machine runs.
#   -x: another marked tapisto.exe (a build of an older commit), timed in
#       the same rounds; its start is printed beside the others.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-win
bench=$root/build-win-bench
idle=60
runs=11
extras=()
cpus=
while getopts i:n:b:c:x: opt; do
  case $opt in
    i) idle=$OPTARG ;;
    n) runs=$OPTARG ;;
    b) bench=$(realpath -m "$OPTARG") ;;
    c) cpus=$OPTARG ;;
    x) extras+=("${OPTARG%%=*}=$(realpath "${OPTARG#*=}")") ;;
    *) sed -n '2,27p' "$0" >&2; exit 2 ;;
  esac
done

if [ "${TAPISTO_BENCH_INNER:-}" != 1 ]; then
  # The marked build: the release build's type and toolchain, and the mark.
  cmake -S "$root" -B "$bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DTAPISTO_START_MARK=ON >/dev/null
  cmake --build "$bench" -j"${JOBS:-6}" --target tapisto set_wallpaper_min bare_window >/dev/null
  export TAPISTO_BENCH_INNER=1 TAPISTO_WINE_TEMPLATE=$build/wine-template
  pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)${cpus:+; cores $cpus}"
  exec "${pin[@]}" "$root/tests/run_with_xvfb.sh" --screen 1920x1080x24 \
    "$root/tests/win32/run_with_wine.sh" --display --exec "$0" -i "$idle" -n "$runs" -b "$bench" \
    ${extras[@]/#/-x }
fi

work=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d"
export HOME=$work/home
mkdir -p "$HOME" "$work/app" "$work/min"
# The program's first run uses its own folder: one bitmap there, the same
# 1920 x 1080 24-bit one the reference sets.
cp "$bench/app/win32/tapisto.exe" "$work/app/"
cp "$bench/app/win32/Tapisto-sea.bmp" "$work/app/sea.bmp"
cp "$bench/bench/win32/set_wallpaper_min.exe" "$bench/bench/win32/bare_window.exe" "$work/min/"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
# Each other build in a folder of its own with the same one bitmap.
declare -A extra_times=()
for e in "${extras[@]}"; do
  mkdir -p "$work/x-${e%%=*}"
  cp "${e#*=}" "$work/x-${e%%=*}/tapisto.exe"
  cp "$work/app/sea.bmp" "$work/x-${e%%=*}/"
  extra_times[${e%%=*}]=
done

"$WINESERVER" -p  # one server for every run, as on a running Windows
reg() { "$WINE" reg add "$@" /f >/dev/null; }
# Every program in one virtual desktop, so that a wallpaper is drawn.
reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Bench
reg 'HKCU\Software\Wine\Explorer\Desktops' /v Bench /d 1920x1080
"$WINE" cmd /c exit

# CPU time in ns, all threads: the scheduler's own count, not the 10 ms
# ticks of /proc/PID/stat (one tick is 0.017 % of a minute); %.0f, as
# mawk's %d stops at 2^31 ns.
cputime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
us() { local t=${1/./}; echo $((10#$t)); }

# launch EXE ARGS...: starts EXE under wine, untraced, and waits for its
# mark (tapisto.exe and set_wallpaper_min.exe: the wallpaper call returned;
# bare_window.exe: shown); sets pid and ms, from just before wine starts to
# the mark. The programs' clock and this script's are the same clock.
exec {sleeper}<> <(:)  # read -t on it: a sleep without a process
launch() {
  local mark=$work/mark t= waited=0
  rm -f "$mark"
  local start=$EPOCHREALTIME
  TAPISTO_START_MARK=$(winpath "$mark") WINEDEBUG=-all "$WINE" "$@" >/dev/null 2>&1 &
  pid=$!
  # The mark is one line; a line without its end is still being written.
  until [ -s "$mark" ] && read -r t <"$mark" 2>/dev/null; do
    read -r -t 0.02 -u "$sleeper" || true
    waited=$((waited + 1))
    [ "$waited" -lt 1500 ] || { echo "wine_bench: $* left no mark in 30 s" >&2; exit 1; }
  done
  ms=$(( (t - $(us "$start")) / 1000 ))
}
# After each program ends, the wine server and the desktop have its windows
# to take down: the next start waits for them rather than pay for them.
settle() { read -r -t 0.3 -u "$sleeper" || true; }
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

app=$(winpath "$work/app/tapisto.exe")
min=$(winpath "$work/min/set_wallpaper_min.exe")
bmp=$(winpath "$work/app/sea.bmp")

# The bare window first: it keeps the virtual desktop up between the runs
# (wine ends a desktop that nothing uses), so that no run pays its start.
launch "$(winpath "$work/min/bare_window.exe")"
bare_pid=$pid

# Start to the wallpaper set, interleaved; a first run of each warms the
# file cache.
# Beside them, a second bare window's start to shown: what a window with
# these controls costs before it can do anything.
ours=() theirs=() shown=()
for i in $(seq 0 "$runs"); do
  launch "$app"
  [ "$i" -gt 0 ] && ours+=("$ms")
  stop
  settle
  for e in "${extras[@]}"; do
    launch "$(winpath "$work/x-${e%%=*}/tapisto.exe")"
    [ "$i" -gt 0 ] && extra_times[${e%%=*}]+="$ms "
    stop
    settle
  done
  launch "$min" "$bmp"
  [ "$i" -gt 0 ] && theirs+=("$ms")
  wait "$pid" 2>/dev/null || true
  settle
  launch "$(winpath "$work/min/bare_window.exe")"
  [ "$i" -gt 0 ] && shown+=("$ms")
  stop
  settle
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_theirs=$(printf '%s\n' "${theirs[@]}" | median)
m_shown=$(printf '%s\n' "${shown[@]}" | median)
# The median of each round's ratio: a round's runs are seconds apart, so a
# change in the machine's load weighs on both sides of it alike.
round_ratio() {  # round_ratio "A1 A2 ..." "B1 B2 ...": median of Ai / Bi
  paste -d' ' <(printf '%s\n' $1) <(printf '%s\n' $2) | awk '{ printf "%.4f\n", $1 / $2 }' | median
}
r_ours=$(round_ratio "${ours[*]}" "${theirs[*]}")
r_shown=$(round_ratio "${shown[*]}" "${theirs[*]}")

# The working set 2 s after the first change, beside the bare window's.
launch "$app"
app_pid=$pid
sleep 2
ws_app=$(rss "$app_pid")
ws_bare=$(rss "$bare_pid")
pid=$bare_pid stop

# Idle in timed mode (a first run's default: every 10 minutes), beside a
# bare window whose timer puts the time in its caption each second: the
# program and the reference each alone, and the wine server, which carries
# both timers and draws nothing.
launch "$(winpath "$work/min/bare_window.exe")" clock
clock_pid=$pid
servers=()
for p in $(pgrep -u "$(id -u)" -x 'wineserver(64)?' 2>/dev/null); do
  [ "$(tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -c "^WINEPREFIX=$WINEPREFIX\$")" = 1 ] && servers+=("$p")
done
[ "${#servers[@]}" -gt 0 ] || { echo "wine_bench: no wine server for $WINEPREFIX" >&2; exit 1; }
server_time() { local p t=0; for p in "${servers[@]}"; do t=$((t + $(cputime "$p"))); done; echo "$t"; }
t0=$(cputime "$app_pid")
c0=$(cputime "$clock_pid")
s0=$(server_time)
start=$EPOCHREALTIME
sleep "$idle"
t1=$(cputime "$app_pid")
c1=$(cputime "$clock_pid")
s1=$(server_time)
wall_us=$(( $(us "$EPOCHREALTIME") - $(us "$start") ))
cpu() { awk -v ns="$1" -v us="$wall_us" 'BEGIN { printf "%.3f", 100 * ns / (us * 1000) }'; }
cpu_app=$(cpu $((t1 - t0)))
cpu_clock=$(cpu $((c1 - c0)))
cpu_server=$(cpu $((s1 - s0)))
pid=$clock_pid stop
pid=$app_pid stop

size() { if [ -e "$1" ]; then stat -c %s "$1"; else echo "(not built)"; fi; }
echo "wine: $("$WINE" --version 2>/dev/null || echo 8); untraced, marks written by the programs; load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "start to the wallpaper set, median of $runs: tapisto.exe ${m_ours} ms, set_wallpaper_min.exe ${m_theirs} ms"
echo "  tapisto.exe: ${ours[*]}"
echo "  set_wallpaper_min.exe: ${theirs[*]}"
for e in "${extras[@]}"; do
  n=${e%%=*}
  m=$(printf '%s\n' ${extra_times[$n]} | median)
  echo "  $n (${e#*=}): median $m ms, per round / set_wallpaper_min.exe $(round_ratio "${extra_times[$n]}" "${theirs[*]}"): ${extra_times[$n]}"
done
echo "start to shown, median of $runs: bare_window.exe ${m_shown} ms (${shown[*]})"
echo "idle CPU over ${idle} s (timed mode), % of one core: tapisto.exe ${cpu_app}, bare_window.exe with a clock caption ${cpu_clock}, the wine server for both ${cpu_server} (${#servers[@]} process)"
echo "working set after the first change: tapisto.exe ${ws_app} kB, bare_window.exe ${ws_bare} kB"
echo "sizes (release build): tapisto.exe $(size "$build/app/win32/tapisto.exe") B," \
  "zip $(size "$(ls "$build"/Tapisto-*-windows-x64.zip 2>/dev/null | head -1)") B," \
  "MSI $(size "$(ls "$build"/Tapisto-*-windows-x64.msi 2>/dev/null | head -1)") B"
echo "ratios (aim):"
echo "  start, tapisto.exe / set_wallpaper_min.exe: $(ratio "$m_ours" "$m_theirs") of the medians, $r_ours per round (<= 1.6)"
echo "  start, bare_window.exe shown / set_wallpaper_min.exe: $(ratio "$m_shown" "$m_theirs") of the medians, $r_shown per round"
echo "  start, tapisto.exe / bare_window.exe shown: $(ratio "$m_ours" "$m_shown")"
echo "  idle CPU, tapisto.exe / bare_window.exe clock: $(ratio "$cpu_app" "$cpu_clock") (<= 1)"
echo "  working set, tapisto.exe / bare_window.exe: $(ratio "$ws_app" "$ws_bare") (<= 1.25)"
