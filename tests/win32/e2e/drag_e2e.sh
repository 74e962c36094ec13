#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe's title-less strip under openbox, dragged by its gauge with
# posted mouse messages (post_drag.exe): the strip follows each step to the
# pixel, stays where it is dropped, and the close saves that corner.
# Usage (from CTest): drag_e2e.sh TAPISTO_EXE POST_DRAG_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
cp "$2" "$work/post_drag.exe"
make_bmp "$work/green.bmp" 64 48 0 128 0
# The strip from the start, its corner at (200, 400) px: 3000, 6000 twips.
key='HKCU\Software\KWZ\Tapisto'
for value in "PathName=$(winpath "$work")" IntervalTime=1200 Mode_Flag=1 PosX=3000 PosY=6000 \
             ConfFlag=0 IconFlag=1; do
  "$WINE" reg add "$key" /v "${value%%=*}" /d "${value#*=}" /f >/dev/null 2>&1 \
    || fail "could not set ${value%%=*}"
done
"$WINE" "$(winpath "$work/tapisto.exe")" &
program=$!

# Steps of every sign, one of a single pixel; the last is the drop.
"$WINE" "$(winpath "$work/post_drag.exe")" 1 0 40 25 -15 60 90 -30 137 83 >"$work/drag" \
  || fail "the drag: $(tr -d '\r' <"$work/drag")"
tr -d '\r' <"$work/drag" >"$work/drag.txt"
cat "$work/drag.txt"
read -r _ x0 y0 < <(grep '^from ' "$work/drag.txt")
read -r _ dropX dropY < <(grep '^dropped ' "$work/drag.txt")
[ "$x0,$y0" = 200,400 ] || fail "the strip started at $x0,$y0, not 200,400"
[ "$dropX,$dropY" = 337,483 ] || fail "the strip was dropped at 337,483 but lies at $dropX,$dropY"

ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 30 ended || fail "the program did not end after the close"
# The corner where it was dropped, in twips (15 a pixel).
[ "$(reg_value PosX),$(reg_value PosY)" = "$((15 * dropX)),$((15 * dropY))" ] \
  || fail "saved PosX,PosY $(reg_value PosX),$(reg_value PosY), not $((15 * dropX)),$((15 * dropY))"
echo "saved: PosX $(reg_value PosX), PosY $(reg_value PosY)"
