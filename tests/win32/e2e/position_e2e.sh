#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe on one 1280 x 800 monitor under openbox: a stored position
# where too little of the window would show (less than 40 x 17 pixels) is
# pulled onto the monitor, and kept there on a close; one the user can
# reach (40 pixels in) stays exact.
# Usage (from CTest): position_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
make_bmp "$work/green.bmp" 64 48 0 128 0
# PosX PosY, and whether the window is to be pulled in.
for position in "60000 30000 pulled" "18615 4500 pulled" "18600 4500 exact"; do
  read -r posX posY want <<<"$position"
  for key in PosX PosY; do
    [ $key = PosX ] && value=$posX || value=$posY
    "$WINE" reg add 'HKCU\Software\KWZ\Tapisto' /v $key /d "$value" /f >/dev/null 2>&1 || fail "could not set $key"
  done
  "$WINE" "$(winpath "$work/tapisto.exe")" &
  program=$!
  wait_for 60 find_clock || fail "no window with the clock caption at $posX, $posY"
  window=$clock_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$posX, $posY: shown at $X,$Y ${WIDTH}x$HEIGHT"
  wmctrl -i -c "$window" || fail "wmctrl could not close the window"
  ended() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 30 ended || fail "the program did not end after the close"
  x=$(reg_value PosX) y=$(reg_value PosY)
  echo "  saved $x, $y"
  if [ "$want" = exact ]; then
    [ "$x,$y" = "$posX,$posY" ] || fail "$posX, $posY on the monitor became $x, $y"
  else
    # Wholly on the monitor: the outer 2916 x 940 twips (and more frame
    # where wine's is thicker) inside 1280 x 800 pixels of 15 twips.
    { [ "$x" -ge 0 ] && [ $((x + 2916)) -le $((1280 * 15)) ] && [ "$y" -ge 0 ] \
      && [ $((y + 940)) -le $((800 * 15)) ]; } || fail "$posX, $posY was left at $x, $y"
    [ "$posY" = 4500 ] && { [ "$y" = 4500 ] || fail "pulled in sideways, PosY became $y"; }
  fi
done
