# SPDX-License-Identifier: MIT
# What the Windows end-to-end tests share. They run inside
# tests/run_with_xvfb.sh and tests/win32/run_with_wine.sh --display --exec,
# so DISPLAY, WINEPREFIX, WINE and WINESERVER are set.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# e2e_work EXE: a folder of the test's own in $work holding a copy of the
# program as tapisto.exe; at exit the prefix's wine server is ended and the
# folder removed.
e2e_work() {
  work=$(mktemp -d)
  trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
  cp "$1" "$work/tapisto.exe"
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds, at most
# SECONDS; polls ten times a second.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# make_bmp FILE WIDTH HEIGHT R G B: a 24-bit bitmap of one colour.
make_bmp() {
  local file=$1 w=$2 h=$3 r=$4 g=$5 b=$6
  local rowbytes=$(((w * 3 + 3) / 4 * 4)) size
  size=$((54 + rowbytes * h))
  le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
  {
    printf 'BM'; le32 $size; le32 0; le32 54
    le32 40; le32 $w; le32 $h; printf '\x01\x00\x18\x00'; le32 0; le32 $((rowbytes * h))
    le32 2835; le32 2835; le32 0; le32 0
  } >"$file"
  local pixel row
  pixel=$(printf '\\x%02x\\x%02x\\x%02x' "$b" "$g" "$r")
  row=$(for ((i = 0; i < w; i++)); do printf '%s' "$pixel"; done
        for ((i = w * 3; i < rowbytes; i++)); do printf '\\x00'; done)
  local tmp
  tmp=$(mktemp)
  printf "$row" >"$tmp"
  for ((y = 0; y < h; y++)); do cat "$tmp"; done >>"$file"
  rm -f "$tmp"
}

# pixel_of XWD_FILE X Y: the pixel as "R,G,B".
pixel_of() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# The Windows form of a Linux path (wine maps / to Z:).
winpath() {
  printf 'Z:%s' "$1" | tr / '\\'
}

# reg_value NAME: the text of a value of HKCU\Software\KWZ\Tapisto, as
# `wine reg query` shows it.
reg_value() {
  "$WINE" reg query 'HKCU\Software\KWZ\Tapisto' /v "$1" 2>/dev/null | tr -d '\r' \
    | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}

# The main window: the visible one whose caption is the clock, 'yy mm/dd
# (ddd) AM/PM hh:mm:ss, a full-width space, Tapisto. Sets clock_window.
clock_caption="^'[0-9]{2} [0-9]{2}/[0-9]{2} \\([^)]+\\) (AM|PM) (0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9]　Tapisto\$"
clock_window=
find_clock() {
  local id
  for id in $(xdotool search --onlyvisible --name 'Tapisto' 2>/dev/null); do
    if xdotool getwindowname "$id" | grep -Eq "$clock_caption"; then
      clock_window=$id
      return 0
    fi
  done
  return 1
}
