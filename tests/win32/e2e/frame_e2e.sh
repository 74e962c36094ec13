#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe under openbox with a Windows-10-like small caption (wine 8
# honours WindowMetrics' SmCaptionHeight): its tool-window frame is taller
# than the classic one the outer heights were drawn for, so the window grows
# by the excess and its client area keeps the 38 and 195 pixels (565 and
# 2925 twips at 96 DPI) that the classic frame leaves, compact and expanded.
# Under wine's own metrics the outer heights stay 63 and 220 (the window and
# chooser tests).
# Usage (from CTest): frame_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
make_bmp "$work/green.bmp" 64 48 0 128 0
# Windows 10's small caption at 96 DPI; wine's own is 15 pixels.
"$WINE" reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v SmCaptionHeight /t REG_SZ /d 22 /f >/dev/null 2>&1 \
  || fail "could not set SmCaptionHeight"
"$WINE" "$(winpath "$work/tapisto.exe")" &
program=$!
wait_for 60 find_clock || fail "no window with the clock caption: $(wmctrl -l)"
window=$clock_window

# Wine's X window holds the frame and the title. The client area's first two
# columns are the window's teal from its top to its bottom (every control but
# the separator line starts 36 twips in): its height is from the first teal
# pixel to the last in the column just inside the left border.
client= HEIGHT=
sized() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local border=$(((WIDTH - 190) / 2))
  xwd -id "$window" -silent >"$work/window.xwd" 2>/dev/null || return 1
  client=$(convert "$work/window.xwd" -crop "1x${HEIGHT}+$((border + 1))+0" +repage -depth 8 txt:- 2>/dev/null \
    | awk -F'[,:]' '/\(0,128,128\)/ { if (first == "") first = $2; last = $2 } END { if (first != "") print last - first + 1 }')
  [ "$client" = "$1" ] && [ "$HEIGHT" -gt "$2" ]
}
wait_for 10 sized 38 63 || fail "compact: the client is ${client:-?} pixels of an outer $HEIGHT, not 38 of more than 63"
echo "compact: client $client, outer $HEIGHT"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 175 $((HEIGHT - 3 - 38 + 10)) click 1
wait_for 20 sized 195 220 || fail "expanded: the client is ${client:-?} pixels of an outer $HEIGHT, not 195 of more than 220"
echo "expanded: client $client, outer $HEIGHT"

wmctrl -i -c "$window" || fail "wmctrl could not close the window"
ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 30 ended || fail "the program did not end after the close"
