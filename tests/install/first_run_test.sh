#!/bin/bash
# SPDX-License-Identifier: MIT
# The installed program's first run, on this test's own X server (started by
# run_with_xvfb.sh --wm): with no settings it takes its installed sample
# folder, puts one of its bitmaps on the root window, and saves that folder
# as PathName when it is closed from outside. Its Japanese captions must be
# drawn with their glyphs: the window's buttons, read back from the X server,
# must differ from the same buttons drawn with every Japanese font hidden
# (which are empty boxes).
# Needs xprop, wmctrl and xwd.
# Usage: first_run_test.sh PREFIX_IN_DESTDIR
set -u
root=$1
exe=$root/bin/tapisto
wallpapers=$root/share/tapisto/wallpapers
config=$(mktemp -d)
runtime=$(mktemp -d)  # its lock and socket, never the user's
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$config" "$runtime"' EXIT

# Waits up to 10 s for a command to succeed.
wait_for() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  return 1
}
root_pixmap() { xprop -root _XROOTPMAP_ID 2>/dev/null | grep -q 'pixmap id'; }

# The pixels of the two buttons "設定" and "終了" of window $1 into file $2:
# they sit at 2340..2820 twips across and 36..588 down, 15 twips a pixel on
# Xvfb's 96 dpi; this reads a little inside them, from an xwd dump (a header
# of header_size bytes, ncolors colour entries of 12 bytes, then the rows).
buttons() {
  local dump=$2.xwd x0=158 x1=186 y0=4 y1=38 size bpp line ncolors start y
  xwd -silent -id "$1" -out "$dump" 2>/dev/null || return 1
  field() { od -An -tu4 --endian=big -j "$1" -N 4 "$dump" | tr -d ' '; }
  size=$(field 0) bpp=$(field 44) line=$(field 48) ncolors=$(field 76)
  [ "$bpp" = 32 ] || { echo "first run: an xwd of $bpp bits a pixel" >&2; return 1; }
  start=$((size + ncolors * 12))
  : >"$2"
  for ((y = y0; y < y1; y++)); do
    dd if="$dump" iflag=skip_bytes,count_bytes skip=$((start + y * line + x0 * 4)) \
       count=$(((x1 - x0) * 4)) status=none >>"$2"
  done
  rm -f "$dump"
}
# Waits until the buttons are drawn (more than their face colour, the same
# in two reads in a row) and leaves them in file $2.
drawn_buttons() {
  local _
  for _ in $(seq 100); do
    if buttons "$1" "$2.new" && [ "$(od -An -tx4 -v -w4 "$2.new" | sort -u | wc -l)" -gt 2 ] &&
       [ -f "$2" ] && cmp -s "$2" "$2.new"; then
      rm -f "$2.new"; return 0
    fi
    [ -f "$2.new" ] && mv "$2.new" "$2"
    sleep 0.1
  done
  return 1
}

[ -x "$exe" ] || { echo "FAIL: no $exe (run the install tree test first)"; exit 1; }
if root_pixmap; then echo "FAIL: the fresh X server already has a wallpaper"; exit 1; fi

XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb "$exe" &
pid=$!
wait_for root_pixmap || { echo "FAIL: no wallpaper on the root window"; exit 1; }

win=
find_window() { win=$(wmctrl -l -p | awk -v p="$pid" '$3 == p { print $1; exit }'); [ -n "$win" ]; }
wait_for find_window || { echo "FAIL: no window of the program"; exit 1; }
drawn_buttons "$win" "$config/glyphs" || { echo "FAIL: the window's buttons were never drawn"; exit 1; }
wmctrl -i -c "$win"
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: the program did not end when closed"; exit 1; fi
wait "$pid"; rc=$?; pid=
[ $rc = 0 ] || { echo "FAIL: exit status $rc"; exit 1; }

saved=$(sed -n 's/^PathName=//p' "$config/KWZ.ini")
want=$(readlink -f "$wallpapers")
if [ "$saved" != "$want" ]; then
  echo "FAIL: PathName saved as '$saved', not '$want'"; cat "$config/KWZ.ini"; exit 1
fi

# Again with no font that has Japanese: where the captions were drawn as
# boxes the first time, the two are the same.
mkdir "$config/boxes"
cat >"$config/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><pattern><patelt name="lang"><string>ja</string></patelt></pattern></rejectfont></selectfont>
</fontconfig>
CONF
XDG_CONFIG_HOME=$config/boxes XDG_RUNTIME_DIR=$runtime FONTCONFIG_FILE=$config/fonts.conf QT_QPA_PLATFORM=xcb "$exe" &
pid=$!
wait_for find_window || { echo "FAIL: no window of the program without Japanese fonts"; exit 1; }
drawn_buttons "$win" "$config/boxes.px" || { echo "FAIL: the buttons were never drawn without Japanese fonts"; exit 1; }
if cmp -s "$config/glyphs" "$config/boxes.px"; then
  echo "FAIL: the Japanese captions are drawn as with no Japanese font (empty boxes)"; exit 1
fi
echo "first run: root wallpaper set, PathName=$saved, Japanese captions drawn"
