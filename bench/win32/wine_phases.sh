#!/bin/bash
# SPDX-License-Identifier: MIT
# Where tapisto.exe's start to the first wallpaper goes under wine, phase by
# phase, beside set_wallpaper_min.exe, from wine's +timestamp relay trace
# (RelayInclude: the calls that mark the phases), medians of N interleaved
# runs in one prefix and virtual desktop (as wine_bench.sh sets them up):
#   attach: the process's first trace line to the toolkit's first call
#           (InitCommonControlsEx): wine's start, every DLL's attach, the
#           X11 driver and the theme that comctl32 6 loads;
#   build:  to ShowWindow(SW_SHOW) of the main window: the window and its
#           26 controls, the settings;
#   show:   to UpdateWindow returning: shown, activated and drawn;
#   rest:   to the SystemParametersInfoW(SPI_SETDESKWALLPAPER) call: the
#           compact height, the listing, the captions, the mode;
#   set:    the call itself.
# The reference has "before" (start to the call) and "set". "lines" counts
# the trace lines up to the call: every window procedure call is one, and
# writing them is part of each figure.
# Usage: bench/win32/wine_phases.sh [-n RUNS] [NAME=PATH_TO_TAPISTO_EXE ...]
#   (default: tapisto=build-win/app/win32/tapisto.exe; several are
#   interleaved, to compare builds side by side)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
build=$root/build-win
runs=11
while getopts n: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=("tapisto=$build/app/win32/tapisto.exe")

if [ "${TAPISTO_BENCH_INNER:-}" != 1 ]; then
  export TAPISTO_BENCH_INNER=1 TAPISTO_WINE_TEMPLATE=$build/wine-template
  abs=()
  for v in "${variants[@]}"; do abs+=("${v%%=*}=$(readlink -f "${v#*=}")"); done
  exec "$root/tests/run_with_xvfb.sh" --screen 1920x1080x24 \
    "$root/tests/win32/run_with_wine.sh" --display --exec "$0" -n "$runs" "${abs[@]}"
fi

work=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/min"
cp "$build/bench/win32/set_wallpaper_min.exe" "$build/bench/win32/bare_window.exe" "$work/min/"
for v in "${variants[@]}"; do
  mkdir -p "$work/${v%%=*}"
  cp "${v#*=}" "$work/${v%%=*}/tapisto.exe"
  cp "$build/app/win32/Tapisto-sea.bmp" "$work/${v%%=*}/sea.bmp"
done
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

"$WINESERVER" -p
reg() { "$WINE" reg add "$@" /f >/dev/null; }
reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Bench
reg 'HKCU\Software\Wine\Explorer\Desktops' /v Bench /d 1920x1080
reg 'HKCU\Software\Wine\Debug' /v RelayInclude \
  /d 'user32.SystemParametersInfoW;user32.ShowWindow;user32.UpdateWindow;comctl32.InitCommonControlsEx'
"$WINE" cmd /c exit
"$WINE" "$(winpath "$work/min/bare_window.exe")" >/dev/null 2>&1 &
bare=$!
sleep 2

# trace NAME EXE ARGS...: runs EXE until its wallpaper call has returned and
# appends its phases to $work/phases.
trace() {
  local name=$1 t=$work/trace
  shift
  : >"$t"
  WINEDEBUG=+timestamp,+relay,+loaddll "$WINE" "$@" 2>"$t" >/dev/null &
  local pid=$!
  for _ in $(seq 300); do
    grep -q 'Call user32.SystemParametersInfoW(00000014' "$t" && break
    sleep 0.05
  done
  sleep 0.5
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -F: -v n="$name" '
    NR == 1 { s = $1 }
    /Call comctl32.InitCommonControlsEx/ && !a { a = $1 }
    /Call user32.ShowWindow\([0-9a-f]+,00000005\)/ && !b { b = $1 }
    /Ret  user32.UpdateWindow/ && b && !u { u = $1 }
    /Call user32.SystemParametersInfoW\(00000014/ { d = $1; lines = NR; tid = $2 }
    d && $2 == tid && /Ret  user32.SystemParametersInfoW\(\) retval=0000000[01] ret=140/ {
      e = $1
      if (a) printf "%s attach %d build %d show %d rest %d set %d total %d lines %d\n", n,
        (a - s) * 1000, (b - a) * 1000, (u - b) * 1000, (d - u) * 1000, (e - d) * 1000, (e - s) * 1000, lines
      else printf "%s before %d set %d total %d lines %d\n", n, (d - s) * 1000, (e - d) * 1000, (e - s) * 1000, lines
      exit
    }' "$t" >>"$work/phases"
}

for i in $(seq 0 "$runs"); do
  for v in "${variants[@]}"; do
    n=${v%%=*}
    trace "$n" "$(winpath "$work/$n/tapisto.exe")"
  done
  trace set_wallpaper_min "$(winpath "$work/min/set_wallpaper_min.exe")" "$(winpath "$work/${variants[0]%%=*}/sea.bmp")"
  # The first round only warms the file cache.
  [ "$i" = 0 ] && : >"$work/phases"
done
kill "$bare" 2>/dev/null || true

echo "medians of $runs runs, ms (wine: $("$WINE" --version 2>/dev/null || echo 8)):"
for n in $(awk '{ print $1 }' "$work/phases" | awk '!seen[$0]++'); do
  printf '  %s:' "$n"
  for k in $(grep -m1 "^$n " "$work/phases" | awk '{ for (i = 2; i <= NF; i += 2) print $i }'); do
    printf ' %s %s' "$k" "$(grep "^$n " "$work/phases" | awk -v k="$k" '{ for (i = 2; i <= NF; i += 2) if ($i == k) print $(i + 1) }' \
      | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')"
  done
  echo
done
