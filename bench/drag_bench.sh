#!/bin/bash
# SPDX-License-Identifier: MIT
# Drags the mini-mode strip of the real program for a few seconds with real
# pointer events and reports what the drag costs (CPU of the program, as % of
# one core) and how closely the strip follows the pointer. See drag_bench.md.
#
# Usage: drag_bench.sh [-e TAPISTO] [-d SECONDS] [-p STEP_MS]
#   TAPISTO defaults to build/app/tapisto; 5 s of motion, one step every 16 ms.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$here/../build/app/tapisto
seconds=5
step_ms=16

if bench_inner; then
  exe=$1 seconds=$2 step_ms=$3
  work=$(mktemp -d)
  pid=
  trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
  now() { echo "${EPOCHREALTIME/./}"; }  # microseconds
  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  corner() { xdotool getwindowgeometry "$win" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }'; }

  # Mini mode from the start, timed mode (the gauge shows), a wallpaper
  # change far off; the strip's corner at (200, 400) px.
  mkdir -p "$work/config"
  printf '[Tapisto]\nPathName=%s\nIntervalTime=1200\nMode_Flag=1\nPosX=3000\nPosY=6000\nConfFlag=0\nIconFlag=1\n' \
    "$(dirname "$exe")" >"$work/config/KWZ.ini"
  XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb "$exe" >/dev/null 2>&1 &
  pid=$!
  win=
  for _ in $(seq 400); do
    for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ,); do
      xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" && win=$w
    done
    if [ -n "$win" ] && [ "$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')" = 156x17 ] &&
       [ "$(corner)" = "200 400" ]; then
      break
    fi
    win=
    sleep 0.025
  done
  [ -n "$win" ] || { echo "drag_bench: no mini-mode strip at 200,400" >&2; exit 1; }

  # Samples the pointer and the strip's corner on one X connection, about
  # every millisecond: corner, pointer, corner again, kept only when the two
  # corners agree, so each lag is one instant's. Ends once the pointer has
  # made its last motion and the strip has followed, and prints how long that
  # took (from the first sample that saw the pointer there).
  sampler=$(cat <<'PY'
import ctypes, sys, time
win, ox, oy, lx, ly, limit = (int(a, 0) for a in sys.argv[1:7])
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
U, I = ctypes.c_ulong, ctypes.c_int
x.XQueryPointer.argtypes = [ctypes.c_void_p, U] + [ctypes.POINTER(U)] * 2 + [ctypes.POINTER(I)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, U, U, I, I, ctypes.POINTER(I), ctypes.POINTER(I), ctypes.POINTER(U)]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
r, c, mask = U(), U(), ctypes.c_uint()
px, py, wx, wy, cx, cy = I(), I(), I(), I(), I(), I()
def corner():
    x.XTranslateCoordinates(d, win, root, 0, 0, ctypes.byref(cx), ctypes.byref(cy), ctypes.byref(c))
    return cx.value, cy.value
moved, seen_last, end = 0, None, time.monotonic() + limit
while time.monotonic() < end:
    a = corner()
    x.XQueryPointer(d, root, ctypes.byref(r), ctypes.byref(c), ctypes.byref(px), ctypes.byref(py),
                    ctypes.byref(wx), ctypes.byref(wy), ctypes.byref(mask))
    b = corner()
    now = time.monotonic()
    p = (px.value, py.value)
    if seen_last is None and p == (lx, ly):
        seen_last = now
    if a != b:
        moved += 1
    else:
        print("lag %.1f" % (((p[0] - ox - a[0]) ** 2 + (p[1] - oy - a[1]) ** 2) ** 0.5))
        if seen_last is not None and a == (lx - ox, ly - oy):
            print("settle %d %d" % ((now - seen_last) * 1e6, moved))
            sys.exit(0)
    time.sleep(0.001)
sys.exit(1)
PY
)
  hz=$(getconf CLK_TCK)
  # Idle first, over as long as the drag, as the reference.
  t0=$(now) c0=$(cpu_ticks)
  sleep "$seconds"
  t1=$(now) c1=$(cpu_ticks)
  idle=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.1f", 100 * c / hz / (t / 1e6) }')

  # On the gauge, left of its first tick mark.
  xdotool mousemove --window "$win" 20 7
  read -r gx gy < <(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
  read -r cx cy < <(corner)
  ox=$((gx - cx)) oy=$((gy - cy))

  # The path: close to two laps of a widening loop that starts where the
  # pointer is (up to 600 x 400 px), one step per period, about 10 px a step.
  # The loops only meet at the start, so the last point is reached once.
  steps=$(( seconds * 1000 / step_ms ))
  read -r -a path < <(awk -v n="$steps" -v x="$gx" -v y="$gy" -v s="$step_ms" 'BEGIN {
    for (i = 1; i <= n; i++) {
      a = 3.5 * 3.141592654 * i / n
      r = 200 + 100 * i / n
      printf "mousemove %d %d ", x + r * (1 - cos(a)), y + r * 2 / 3 * sin(a)
      if (i < n) printf "sleep %.3f ", s / 1000
    }
    print ""
  }')
  lx=${path[-2]} ly=${path[-1]}

  t0=$(now) c0=$(cpu_ticks)
  xdotool mousedown 1
  python3 -c "$sampler" "$win" "$ox" "$oy" "$lx" "$ly" $((seconds + 5)) >"$work/samples" &
  sampler_pid=$!
  xdotool "${path[@]}"
  if ! wait $sampler_pid; then
    echo "drag_bench: the strip never reached $((lx - ox)),$((ly - oy)):" \
      "pointer $(xdotool getmouselocation), strip at $(corner)" >&2
    exit 1
  fi
  xdotool mouseup 1
  t1=$(now) c1=$(cpu_ticks)

  read -r settle discarded < <(awk '$1 == "settle" { print $2, $3 }' "$work/samples")
  awk '$1 == "lag" { print $2 }' "$work/samples" | sort -n >"$work/lags"
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v hz="$hz" -v idle="$idle" -v steps="$steps" \
      -v settle="$settle" -v discarded="$discarded" '
    { d[++n] = $1; if ($1 > 0) behind++ }
    END {
      printf "drag: %d motions over %.2f s (%.1f ms a step)\n", steps, t / 1e6, t / 1e3 / steps
      printf "cpu during the drag: %.1f %% of one core (idle before it: %s %%)\n", 100 * c / hz / (t / 1e6), idle
      printf "lag, pointer to strip: median %.1f px, 95th percentile %.1f px, worst %.1f px\n",
        d[int(n / 2) + 1], d[int(n * 0.95) + 1], d[n]
      printf "  strip behind the pointer in %.1f %% of %d samples (%d more caught it moving, left out)\n",
        100 * behind / n, n, discarded
      printf "strip at its last place %.1f ms after the last motion\n", settle / 1e3
    }' "$work/lags"
  exit 0
fi

while getopts e:d:p: opt; do
  case $opt in
    e) exe=$OPTARG ;;
    d) seconds=$OPTARG ;;
    p) step_ms=$OPTARG ;;
    *) sed -n '6,7s/^# //p' "$0" >&2; exit 2 ;;
  esac
done
for tool in Xvfb openbox xdotool xprop awk sort python3; do
  command -v "$tool" >/dev/null || { echo "drag_bench: $tool is missing" >&2; exit 1; }
done
[ -x "$exe" ] || { echo "drag_bench: build tapisto first ($exe)" >&2; exit 1; }
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
bench_move_to_xvfb --wm -- "$exe" "$seconds" "$step_ms"
