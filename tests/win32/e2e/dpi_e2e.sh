#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe as an X window under openbox at 120 and 144 DPI: the compact
# window is 940 twips high and its client area 2844 twips wide whatever the
# DPI (1440 / DPI twips a pixel),
# and the manifest declares per-monitor (v2) DPI awareness. Wine has one
# DPI for all its monitors, so a move between monitors of different DPI is
# the toolkit test's (it sends WM_DPICHANGED itself); 96 DPI is the window
# test's.
# Usage (from CTest): dpi_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
grep -aq '<dpiAwareness [^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' "$exe" \
  || fail "the manifest does not declare per-monitor v2 DPI awareness"
grep -aq '<dpiAware [^>]*>true/pm</dpiAware>' "$exe" || fail "the manifest's dpiAware is not true/pm"

make_bmp "$work/green.bmp" 64 48 0 128 0
for dpi in 120 144; do
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1 \
    || fail "could not set LogPixels"
  "$WINE" "$(winpath "$work/tapisto.exe")" &
  program=$!
  wait_for 60 find_clock || fail "no window with the clock caption at $dpi DPI"
  window=$clock_window
  # Banker's rounding of twips / (1440 / DPI), as printf rounds.
  want_h=$(awk "BEGIN { printf \"%.0f\", 940 * $dpi / 1440 }")
  client_w=$(awk "BEGIN { printf \"%.0f\", 2844 * $dpi / 1440 }")
  sized() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The outer width is the client's and the thin frame's, a few pixels.
    [ "$HEIGHT" = "$want_h" ] && [ "$WIDTH" -gt "$client_w" ] && [ "$WIDTH" -le $((client_w + 8)) ]
  }
  wait_for 10 sized || fail "at $dpi DPI the window is ${WIDTH}x${HEIGHT}, not $want_h high with a client $client_w wide"
  echo "$dpi DPI: ${WIDTH}x${HEIGHT}"
  wmctrl -i -c "$window" || fail "wmctrl could not close the window"
  ended() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 30 ended || fail "the program did not end after the close"
done
