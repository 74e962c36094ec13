#!/bin/bash
# tapisto.exe as an X window under openbox, without a virtual desktop: the
# caption becomes the clock, Shift with a click on "CPU" gives the strip
# without title, the strip follows a drag, and a close from outside
# (wmctrl -c) saves the seven keys in the registry.
# Usage (from CTest): window_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
work=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT

cp "$exe" "$work/tapisto.exe"
make_bmp "$work/green.bmp" 64 48 0 128 0
"$WINE" "$(winpath "$work/tapisto.exe")" &
program=$!

# 'yy mm/dd (ddd) AM/PM hh:mm:ss, a full-width space, Tapisto.
clock="^'[0-9]{2} [0-9]{2}/[0-9]{2} \\([^)]+\\) (AM|PM) (0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9]　Tapisto\$"
window=
find_clock() {
  local id
  for id in $(xdotool search --onlyvisible --name 'Tapisto' 2>/dev/null); do
    if xdotool getwindowname "$id" | grep -Eq "$clock"; then
      window=$id
      return 0
    fi
  done
  return 1
}
wait_for 60 find_clock || fail "no window with the clock caption: $(wmctrl -l)"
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

# A drag of the strip by its gauge: the window follows the pointer and keeps
# the offset it was grabbed at.
eval "$(xdotool getwindowgeometry --shell "$window")"
x0=$X y0=$Y
xdotool mousemove --window "$window" 20 8 mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove_relative -- 10 8
done
xdotool mouseup 1
moved() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" = $((x0 + 50)) ] && [ "$Y" = $((y0 + 40)) ]
}
wait_for 10 moved || fail "the drag left the strip at $X,$Y, not $((x0 + 50)),$((y0 + 40))"
echo "dragged to $X,$Y"

wmctrl -i -c "$window" || fail "wmctrl could not close the window"
ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 30 ended || fail "the program did not end after the close"

# The window started where the defaults put it (100, 100 twips); the drag
# moved it by 50, 40 pixels of 15 twips.
declare -A expected=([PathName]="$(winpath "$work")" [IntervalTime]=10 [Mode_Flag]=1
                     [PosX]=850 [PosY]=700 [ConfFlag]=0 [IconFlag]=1)
failed=0
for key in PathName IntervalTime Mode_Flag PosX PosY ConfFlag IconFlag; do
  value=$(reg_value "$key")
  type=$("$WINE" reg query 'HKCU\Software\KWZ\Tapisto' /v "$key" 2>/dev/null | tr -d '\r' | awk -v n="$key" '$1 == n { print $2 }')
  echo "$key = $value ($type)"
  [ "$type" = REG_SZ ] || { echo "FAIL: $key is not a REG_SZ text" >&2; failed=1; }
  [ "$value" = "${expected[$key]}" ] || { echo "FAIL: $key is '$value', not '${expected[$key]}'" >&2; failed=1; }
done
[ $failed = 0 ] || exit 1
