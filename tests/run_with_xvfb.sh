#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a command on a private Xvfb (and openbox with --wm, dwm with --dwm: a
# tiling manager without frame extents), then stops them.
# Usage: run_with_xvfb.sh [--wm|--dwm] [--screen WxHxD] command args...
set -u
wm=
screen=1280x800x24
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=openbox; shift ;;
    --dwm) wm=dwm; shift ;;
    --screen) screen=$2; shift 2 ;;
    *) break ;;
  esac
done

# The FIFO lives in a folder of our own: no other user can put a file of
# that name in its place.
fifodir=$(mktemp -d) || exit 1
fifo=$fifodir/displayfd
mkfifo "$fifo" || { rmdir "$fifodir"; exit 1; }
# -noreset: the server must not reset (dropping the root pixmap, refusing
# clients mid-reset) each time its last client goes.
Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp -noreset 5>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 10 num <"$fifo"
rm -rf "$fifodir"
if [ -z "${num:-}" ]; then
  echo "run_with_xvfb: Xvfb did not start" >&2
  kill $xvfb 2>/dev/null
  exit 1
fi
export DISPLAY=:$num
# Whatever runs here must see this bare X server only, never the desktop
# session it was started from (its compositor, its settings bus).
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_SESSION_DESKTOP SWAYSOCK \
  DESKTOP_SESSION DBUS_SESSION_BUS_ADDRESS

wmpid=
if [ -n "$wm" ]; then
  case $wm in
    openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    dwm) dwm >/dev/null 2>&1 & ;;
  esac
  wmpid=$!
  # Wait until the manager has said who it is.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

"$@"
rc=$?
[ -n "$wmpid" ] && kill $wmpid 2>/dev/null
kill $xvfb 2>/dev/null
wait 2>/dev/null
exit $rc
