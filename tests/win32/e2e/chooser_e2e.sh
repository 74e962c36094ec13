#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe as X windows under openbox: after a click on "設定", Tab goes
# to "OK" and then to "参照" inside the frame (not to "終了"), whose Space
# opens the folder chooser; the chooser has a task-bar button while it is
# shown (it is no tool window), while the main window has none. Openbox
# draws the chooser's frame, so its X window is its client area.
# Usage (from CTest): chooser_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
make_bmp "$work/green.bmp" 64 48 0 128 0
"$WINE" "$(winpath "$work/tapisto.exe")" &

wait_for 60 find_clock || fail "no window with the clock caption"
main=$clock_window
skips_taskbar() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
skips_taskbar "$main" || fail "the main window has a task-bar button: $(xprop -id "$main" _NET_WM_STATE)"

# Wine's X window holds the frame and the title; the client area ends 3
# pixels above its bottom. At 96 DPI "設定" is at 172, 10 of the compact
# client area (38 pixels high).
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" 175 $((HEIGHT - 3 - 38 + 10)) click 1
expanded() { eval "$(xdotool getwindowgeometry --shell "$main")"; [ "$HEIGHT" = 220 ]; }
wait_for 20 expanded || fail "the settings panel did not open: $(xdotool getwindowgeometry "$main")"
# The focus is on "設定" now: Tab, Tab and Space press "参照".
xdotool key --delay 100 Tab Tab space
chooser=
find_chooser() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Tapisto$' 2>/dev/null); do
    [ "$id" != "$main" ] || continue
    # Its client area, 4956 x 3804 twips (a message box is another size).
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" = 330 ] && [ "$HEIGHT" = 254 ] && chooser=$id && return 0
  done
  return 1
}
wait_for 20 find_chooser || fail "Tab, Tab and Space from 設定 did not press 参照: $(wmctrl -l)"
echo "chooser: $(xdotool getwindowgeometry "$chooser" | tail -1), state $(xprop -id "$chooser" _NET_WM_STATE)"
skips_taskbar "$chooser" && fail "the chooser has no task-bar button: $(xprop -id "$chooser" _NET_WM_STATE)"
xprop -id "$chooser" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY \
  && fail "the chooser is a tool window: $(xprop -id "$chooser" _NET_WM_WINDOW_TYPE)"
echo "the chooser has a task-bar button"

# The keyboard alone from here. The chooser opens on its first control
# (Drive1): four Tabs reach "了　解", whose Return commits and closes it. From
# no focused control the fourth Tab would stop on Text1, and Return there
# does nothing.
gone() { ! xdotool search --onlyvisible --name '^Tapisto$' 2>/dev/null | grep -qx "$chooser"; }
xdotool key --delay 100 Tab Tab Tab Tab Return
wait_for 20 gone || fail "four Tabs and Return from the chooser's first control did not press 了　解"
# Back on the main window the focus is where it was, on "参照": Space opens
# the chooser again (with the focus on the window itself it would not).
# Openbox keeps the X focus on its own window once the chooser has gone, and
# wine 8 does not ask it for the focus: the manager gives it back here.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key space
wait_for 20 find_chooser || fail "the focus did not come back to 参照 after the chooser"
# Five Tabs reach "取り消し", and Space cancels.
xdotool key --delay 100 Tab Tab Tab Tab Tab space
wait_for 20 gone || fail "five Tabs and Space from the chooser's first control did not press 取り消し"
echo "the focus goes by keys through the chooser and back to 参照"
