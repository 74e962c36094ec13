#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe as an X window under openbox, without a virtual desktop: the
# caption becomes the clock, Shift with a click on "CPU" gives the strip
# without title, a double-click gives the compact window back at its size,
# the strip follows a drag, and a close from outside
# (wmctrl -c) saves the seven keys in the registry.
# Usage (from CTest): window_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
make_bmp "$work/green.bmp" 64 48 0 128 0
"$WINE" "$(winpath "$work/tapisto.exe")" &
program=$!

wait_for 60 find_clock || fail "no window with the clock caption: $(wmctrl -l)"
window=$clock_window
echo "caption: $(xdotool getwindowname "$window")"

# "CPU" is at 36, 216 twips: 2 to 62, 14 to 27 pixels into the client area,
# whose bottom is the window's (less its border); wine's X window holds the
# title bar too.
# Wine takes the Shift state from its own keyboard events: the window gets
# the focus first.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 20 $((HEIGHT - 22)) keydown shift click 1 keyup shift
is_strip() {
  local name w h
  name=$(xdotool getwindowname "$window") || return 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  w=$WIDTH
  h=$HEIGHT
  [ -z "$name" ] && [ "$w" -le 160 ] && [ "$h" -le 20 ]
}
wait_for 20 is_strip || fail "no strip: '$(xdotool getwindowname "$window")' $(xdotool getwindowgeometry "$window")"
echo "strip: $(xdotool getwindowgeometry "$window" | tail -1)"

# A double-click on the strip brings the compact window back: 2916 x 940
# twips outer, 194 x 63 pixels, whatever frame the title bar needed while
# the strip was smaller than it.
xdotool mousemove --window "$window" 20 8 click --repeat 2 --delay 80 1
is_compact() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 194 ] && [ "$HEIGHT" = 63 ]
}
wait_for 10 is_compact || fail "leaving the strip gave $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' '), not 194 x 63"
echo "compact again: $(xdotool getwindowgeometry "$window" | tail -1)"
xdotool mousemove --window "$window" 20 $((HEIGHT - 22)) keydown shift click 1 keyup shift
wait_for 20 is_strip || fail "no strip the second time"

# A drag of the strip by its gauge: the window follows the pointer. (How
# far it gets is wine's to tell: it knows the pointer from its motion
# events, and now and then misses the last of a quick burst while the
# window moves under the pointer. The exact offset is a unit test's, and
# drag_e2e.sh's, which drives the drag with posted messages.)
eval "$(xdotool getwindowgeometry --shell "$window")"
x0=$X y0=$Y
xdotool mousemove --window "$window" 20 8 mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove_relative -- 10 8
done
moved() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" -gt "$x0" ] && [ "$Y" -gt "$y0" ]
}
wait_for 10 moved || fail "the drag left the strip at $X,$Y"
xdotool mouseup 1
settled() {
  local before="$X,$Y"
  sleep 0.2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$before" = "$X,$Y" ]
}
wait_for 10 settled
echo "dragged to $X,$Y"
dropX=$X dropY=$Y

wmctrl -i -c "$window" || fail "wmctrl could not close the window"
ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 30 ended || fail "the program did not end after the close"

declare -A expected=([PathName]="$(winpath "$work")" [IntervalTime]=10 [Mode_Flag]=1
                     [ConfFlag]=0 [IconFlag]=1)
failed=0
for key in PathName IntervalTime Mode_Flag PosX PosY ConfFlag IconFlag; do
  value=$(reg_value "$key")
  type=$("$WINE" reg query 'HKCU\Software\KWZ\Tapisto' /v "$key" 2>/dev/null | tr -d '\r' | awk -v n="$key" '$1 == n { print $2 }')
  echo "$key = $value ($type)"
  [ "$type" = REG_SZ ] || { echo "FAIL: $key is not a REG_SZ text" >&2; failed=1; }
  case $key in
    # The corner where the strip was dropped, in twips (15 a pixel), to
    # within the pixel it was shown on.
    PosX|PosY)
      [ "$key" = PosX ] && px=$dropX || px=$dropY
      if ! [[ "$value" =~ ^[0-9]+$ ]] || [ $((value - 15 * px)) -le -15 ] || [ $((value - 15 * px)) -ge 15 ]; then
        echo "FAIL: $key is '$value', not the drop at pixel $px" >&2
        failed=1
      fi ;;
    *)
      [ "$value" = "${expected[$key]}" ] || { echo "FAIL: $key is '$value', not '${expected[$key]}'" >&2; failed=1; } ;;
  esac
done
[ $failed = 0 ] || exit 1
