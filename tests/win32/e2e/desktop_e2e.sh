#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe in a wine virtual desktop, with a folder of one-colour
# bitmaps as its own folder (a first run uses the program's folder): one of
# them is on wine's desktop when the program has started.
# Usage (from CTest): desktop_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
make_bmp "$work/red.bmp" 320 240 255 0 0
make_bmp "$work/blue.bmp" 320 240 0 0 255

"$WINE" explorer /desktop=TapistoE2E,320x240 "$(winpath "$work/tapisto.exe")" &
desktop='TapistoE2E - Wine desktop'
wait_for 60 xwininfo -name "$desktop" || fail "no wine desktop"
wait_for 60 xdotool search --name 'Tapisto' || fail "no Tapisto window"

# The bottom right corner lies clear of the window, which stands near the
# top left (100, 100 twips).
shows_a_sample() {
  xwd -name "$desktop" -silent >"$work/desktop.xwd" || return 1
  local p
  p=$(pixel_of "$work/desktop.xwd" 300 220)
  [ "$p" = "255,0,0" ] || [ "$p" = "0,0,255" ]
}
wait_for 30 shows_a_sample || fail "the desktop shows $(pixel_of "$work/desktop.xwd" 300 220), not a sample"
