#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe in a wine virtual desktop: "設定", "参照", then a press on a
# file name in the chooser puts that bitmap on the desktop, and the chooser
# is still drawn over it afterwards (wine's desktop repaints itself over the
# windows on it when its wallpaper changes).
# Usage (from CTest): preview_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
make_bmp "$work/blue.bmp" 480 360 0 0 255
make_bmp "$work/red.bmp" 480 360 255 0 0

"$WINE" explorer /desktop=TapistoPreview,480x360 "$(winpath "$work/tapisto.exe")" &
desktop='TapistoPreview - Wine desktop'
wait_for 60 xwininfo -name "$desktop" || fail "no wine desktop"
id=$(xdotool search --name "$desktop" | head -1)
pixel() {
  xwd -id "$id" -silent >"$work/desktop.xwd" && pixel_of "$work/desktop.xwd" "$1" "$2"
}
# Where things stand at 96 DPI, from the layout: Form1's outer corner at
# 100 twips (7 pixels), its client area 3 pixels in and 22 down (thin frame,
# small title); the chooser 200 and 1500 twips right of and below it, its
# client area 3 in and 22 down too.
corner=7
form1_x=$((corner + 3)) form1_y=$((corner + 22))
is_up() { [ "$(pixel $((form1_x + 5)) $((form1_y + 30)))" = "0,0,192" ]; }  # the processor label
wait_for 60 is_up || fail "no main window: $(pixel $((form1_x + 5)) $((form1_y + 30)))"
xdotool mousemove --window "$id" $((form1_x + 172)) $((form1_y + 10)) click 1   # "設定"
panel_open() { [ "$(pixel $((form1_x + 10)) $((form1_y + 60)))" = "192,255,255" ]; }  # Frame1
wait_for 20 panel_open || fail "the settings panel did not open: $(pixel $((form1_x + 10)) $((form1_y + 60)))"
xdotool mousemove --window "$id" $((form1_x + 164)) $((form1_y + 75)) click 1   # "参照"
form2_x=$((20 + 3)) form2_y=$((107 + 22))
chooser_back="255,255,128"  # &H0080FFFF
chooser_up() { [ "$(pixel $((form2_x + 5)) $((form2_y + 5)))" = "$chooser_back" ]; }
wait_for 20 chooser_up || fail "no chooser: $(pixel $((form2_x + 5)) $((form2_y + 5)))"

# A press on the first name (blue.bmp) previews it.
xdotool mousemove --window "$id" $((form2_x + 40)) $((form2_y + 30)) click 1
is_blue() { [ "$(pixel 470 350)" = "0,0,255" ]; }
wait_for 20 is_blue || fail "the preview left the desktop $(pixel 470 350)"
drawn_again() {
  local spot
  for spot in "5 5" "150 5" "322 100"; do  # clear of every control
    set -- $spot
    [ "$(pixel $((form2_x + $1)) $((form2_y + $2)))" = "$chooser_back" ] || return 1
  done
}
wait_for 10 drawn_again \
  || fail "after the preview the chooser shows $(pixel $((form2_x + 5)) $((form2_y + 5))), not its own colour"
echo "the chooser is drawn over the new wallpaper"
