#!/bin/bash
# SPDX-License-Identifier: MIT
# Where the time from exec to the first wallpaper goes, step by step: uprobes
# (perf probe) on the program's own functions, timestamped by the kernel, on
# a private Xvfb with openbox at 1920 x 1080 (the setting of app_bench.sh),
# each start followed by one feh as in app_bench.sh. Prints, per step, the
# median time since exec over the runs, and the median of first_wallpaper's
# own figure (exec to the root's _XROOTPMAP_ID changing) last.
# Needs root (uprobes, tracefs), perf (Debian: linux-perf), and a program with its
# symbols (RelWithDebInfo or Release, not stripped); the probes are removed
# at the end. -s, -c as in app_bench.sh.
# Usage: bench/start_phases.sh [-s] [-n RUNS] [-p PROGRAM] [-b BUILD] [-c CPUS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$here/../build
program=
runs=11
bus=
cpus=
while getopts sn:p:b:c: opt; do
  case $opt in
    s) bus=-s ;;
    n) runs=$OPTARG ;;
    p) program=$OPTARG ;;
    b) build=$OPTARG ;;
    c) cpus=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
program=$(realpath "${program:-$build/app/tapisto}")
args=($bus -n "$runs" -b "$build" -p "$program")

bench_move_to_xvfb -c "$cpus" --wm --screen 1920x1080x24 -- "${args[@]}"
[ -z "$bus" ] || bench_move_to_bus "${args[@]}"

work=$(mktemp -d)
group=tapisto_phases_$$
tracing=/sys/kernel/tracing/instances/$group
cleanup() {
  [ -d "$tracing" ] && { echo 0 >"$tracing/events/enable"; rmdir "$tracing"; } 2>/dev/null || true
  perf probe -q --del "$group:*" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/pics"
cp "$build/app/Tapisto-sea.bmp" "$work/pics/one.bmp"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Tapisto]\nPathName=%s\nMode_Flag=1\nIntervalTime=10\n' "$work/pics" >"$XDG_CONFIG_HOME/KWZ.ini"

# Step name, then the function (as nm -C names it) and where: entry or return.
probes=(
  "main|main|entry"
  "QApplication made|tapisto::QtToolkit::QtToolkit(|entry"
  "main window made|tapisto::Form1::Form1(|entry"
  "controls built|tapisto::Form1::Form1(|return"
  "1 Form_Load|tapisto::Form_Load(|entry"
  "2 settings read|tapisto::LoadSettings(|return"
  "3 shown|tapisto::Form1::Show()|return"
  "4 height set|tapisto::Form1::setHeightTwips(|return"
  "6 table filled|tapisto::LoadWallpaperTable(|return"
  "10 measure|tapisto::MeasureWindow(|entry"
  "13 change begins|tapisto::ApplyWallpaper(|entry"
  "13 root changed|tapisto::X11RootWallpaper::set(|return"
  "event loop|tapisto::QtToolkit::run()|entry"
)
table=$(nm "$program" | awk '$2 == "T" { print $1, $3 }')
demangled=$(printf '%s\n' "$table" | cut -d' ' -f2 | c++filt)
i=0
for p in "${probes[@]}"; do
  IFS='|' read -r _ fn where <<<"$p"
  # By address: a constructor's complete-object name is only an alias.
  address=$(paste <(printf '%s\n' "$demangled") <(printf '%s\n' "$table" | cut -d' ' -f1) |
            awk -F'\t' -v f="$fn" 'index($1, f) == 1 && !found { print $2; found = 1 }')
  if [ -z "$address" ]; then
    echo "start_phases: $fn not found in $program (stripped?)" >&2
    exit 1
  fi
  suffix=
  [ "$where" = return ] && suffix=%return
  perf probe -q -x "$program" --add "$group:p$i=0x$address$suffix"
  i=$((i + 1))
done

# A trace buffer of our own (not perf record, which slows the start it
# watches several times over): the exec, then each probe, kernel-timestamped.
mkdir "$tracing"
echo 1 >"$tracing/events/$group/enable"
echo 1 >"$tracing/events/sched/sched_process_exec/enable"
totals=()
for r in $(seq "$runs"); do
  echo >"$tracing/trace"
  totals+=("$("$build/bench/first_wallpaper" "$program")")
  awk -v g="$group" '
    / sched_process_exec: / && /filename=[^ ]*tapisto / && !t0 { t0 = $0; sub(/: sched_process_exec.*/, "", t0); sub(/.* /, "", t0) }
    index($0, " p") && t0 { n = $0; sub(/.*: p/, "", n); sub(/[:_ ].*/, "", n); t = $0; sub(/: p[0-9].*/, "", t); sub(/.* /, "", t)
                            if (!(n in seen)) { seen[n] = 1; printf "%s %.2f\n", n, (t - t0) * 1000 } }' \
    "$tracing/trace" >"$work/steps.$r"
  "$build/bench/first_wallpaper" feh --no-fehbg --bg-fill "$work/pics/one.bmp" >/dev/null
done

echo "program: $program ($(objcopy -O binary -j .tapisto.build "$program" /dev/stdout 2>/dev/null | tr -d '\0'))"
echo "cores: $(nproc) ($(taskset -pc $$ | sed 's/.*: //')) of $(nproc --all); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "session bus: $([ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && echo private || echo none)"
echo "ms since exec, median of $runs starts:"
i=0
for p in "${probes[@]}"; do
  IFS='|' read -r name _ _ <<<"$p"
  printf '  %-20s %7s\n' "$name" "$(cat "$work"/steps.* | awk -v n="$i" '$1 == n { print $2 }' | median)"
  i=$((i + 1))
done
printf '  %-20s %7s\n' "root property seen" "$(printf '%s\n' "${totals[@]}" | median)"
