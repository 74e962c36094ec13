#!/bin/bash
# SPDX-License-Identifier: MIT
# The program's icon file: the 256 pixel entry is a PNG (Windows reads PNG
# entries since Vista; as a bitmap it was 270 KB of the exe) and shows the
# same picture as the others: the teal frame, the sun, the hill, the grass.
# Usage (from CTest): icon_test.sh TAPISTO_ICO
set -u
ico=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
# The directory: 6 bytes, then 16 a picture; the fourth is the 256 pixel one.
entry=$(od -An -tu1 -j $((6 + 3 * 16)) -N16 "$ico" | tr -s ' \n' ' ')
read -r w h _ _ _ _ _ _ s0 s1 s2 s3 o0 o1 o2 o3 <<<"$entry"
[ "$w,$h" = "0,0" ] || fail "the fourth entry is ${w}x$h, not 256 x 256"
offset=$((o0 | o1 << 8 | o2 << 16 | o3 << 24))
size=$((s0 | s1 << 8 | s2 << 16 | s3 << 24))
[ "$(od -An -c -j $((offset + 1)) -N3 "$ico" | tr -d ' ')" = PNG ] || fail "the 256 pixel entry is not a PNG"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dd if="$ico" of="$work/256.png" bs=1 skip="$offset" count="$size" status=none
[ "$(identify -format '%w x %h' "$work/256.png")" = "256 x 256" ] || fail "the PNG does not decode to 256 x 256"
failed=0
# x y (in pixels, 8 a unit of the 32-unit picture) and the colour there.
while read -r x y colour what; do
  got=$(convert "$work/256.png" -crop "1x1+$x+$y" -depth 8 -alpha off txt:- | tail -1 \
        | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/')
  if [ "$got" = "$colour" ]; then echo "ok: $what $got"; else echo "FAIL: $what at $x,$y is $got, not $colour" >&2; failed=1; fi
done <<'CASES'
4 4 0,128,128 frame
180 76 255,255,0 sun
96 140 128,128,128 hill
128 200 0,128,0 grass
40 40 0,0,128 sky
CASES
exit $failed
