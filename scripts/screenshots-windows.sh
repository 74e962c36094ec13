#!/bin/bash
# SPDX-License-Identifier: MIT
# Takes docs/windows.md's screenshot: tapisto.exe under wine, in a wine
# virtual desktop on Xvfb, with the settings panel and the folder chooser
# open over a sample wallpaper. Usage: scripts/screenshots-windows.sh [output dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
./scripts/build-windows.sh >/dev/null

if [ -z "${TAPISTO_SCREENSHOT_INNER:-}" ]; then
  export TAPISTO_SCREENSHOT_INNER=1 TAPISTO_WINE_TEMPLATE=$PWD/build-win/wine-template
  exec ./tests/run_with_xvfb.sh --screen 1024x768x24 \
    ./tests/win32/run_with_wine.sh --display --exec "$0" "$out"
fi

. tests/win32/e2e/e2e_lib.sh
work=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
cp build-win/app/win32/tapisto.exe build-win/app/win32/*.bmp "$work/"
"$WINE" reg add 'HKCU\Software\KWZ\Tapisto' /v PosX /d 1500 /f >/dev/null 2>&1
"$WINE" reg add 'HKCU\Software\KWZ\Tapisto' /v PosY /d 900 /f >/dev/null 2>&1

# A Japanese user: the weekday of the caption in Japanese.
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$WINE" explorer /desktop=Tapisto,640x480 \
  "$(winpath "$work/tapisto.exe")" &
desktop=
find_desktop() { desktop=$(xdotool search --name 'Tapisto - Wine desktop' | head -1); [ -n "$desktop" ]; }
wait_for 60 find_desktop || fail "no wine desktop"
wait_for 60 xdotool search --name 'Tapisto$' || fail "no Tapisto window"
# The window's client area starts below its 100, 60 pixel outer corner.
x0=103 y0=$((60 + 3 + 17))
shot() { xwd -id "$desktop" -silent >"$work/$1.xwd"; }
changed() { shot now; ! cmp -s "$work/before.xwd" "$work/now.xwd"; }
click() {
  shot before
  xdotool mousemove --window "$desktop" $((x0 + $1)) $((y0 + $2)) click 1
  wait_for 10 changed
}
# The first wallpaper: the centre of the desktop is no longer wine's blue.
wallpaper() { shot now; [ "$(pixel_of "$work/now.xwd" 320 300)" != "$(pixel_of "$work/first.xwd" 320 300)" ]; }
shot first
wait_for 20 wallpaper
sleep 1              # the first clock caption
click 170 8          # "設定": the settings panel
click 162 73         # "参照": the folder chooser
sleep 1              # the chooser's lists fill in
xwd -id "$desktop" -silent | convert xwd:- "$out/windows-wine.png"
echo "$out/windows-wine.png"
