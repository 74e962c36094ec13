#!/bin/bash
# SPDX-License-Identifier: MIT
# The installed program's first run, on this test's own X server (started by
# run_with_xvfb.sh --wm): with no settings it takes its installed sample
# folder, puts one of its bitmaps on the root window, and saves that folder
# as PathName when it is closed from outside.
# Usage: first_run_test.sh PREFIX_IN_DESTDIR
set -u
root=$1
exe=$root/bin/tapisto
wallpapers=$root/share/tapisto/wallpapers
config=$(mktemp -d)
runtime=$(mktemp -d)  # its lock and socket, never the user's
trap 'rm -rf "$config" "$runtime"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null' EXIT

# Waits up to 10 s for a command to succeed.
wait_for() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  return 1
}
root_pixmap() { xprop -root _XROOTPMAP_ID 2>/dev/null | grep -q 'pixmap id'; }

[ -x "$exe" ] || { echo "FAIL: no $exe (run the install tree test first)"; exit 1; }
if root_pixmap; then echo "FAIL: the fresh X server already has a wallpaper"; exit 1; fi

XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb "$exe" &
pid=$!
wait_for root_pixmap || { echo "FAIL: no wallpaper on the root window"; exit 1; }

win=
find_window() { win=$(wmctrl -l -p | awk -v p="$pid" '$3 == p { print $1; exit }'); [ -n "$win" ]; }
wait_for find_window || { echo "FAIL: no window of the program"; exit 1; }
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
echo "first run: root wallpaper set, PathName=$saved"
