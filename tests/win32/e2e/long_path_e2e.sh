#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe in a wine virtual desktop with a wallpaper folder whose path is
# over 300 characters, longer than Windows' old MAX_PATH of 260: start-up
# lists it and puts its bitmap on the desktop, instead of falling back to
# the program's own folder as for a folder that is missing.
# Usage (from CTest): long_path_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"

# Windows itself lets the program past 260 characters only when its
# manifest says it is ready for them; wine has no such limit.
grep -aq '<longPathAware [^>]*>true</longPathAware>' "$exe" || fail "the manifest does not declare longPathAware"

make_bmp "$work/red.bmp" 320 240 255 0 0  # the program's folder: the fallback
folder=$work/壁紙
while [ ${#folder} -lt 300 ]; do
  folder=$folder/$(printf 'p%.0s' $(seq 60))
done
mkdir -p "$folder"
make_bmp "$folder/green.bmp" 320 240 0 255 0
"$WINE" reg add 'HKCU\Software\KWZ\Tapisto' /v PathName /d "$(winpath "$folder")" /f >/dev/null 2>&1 \
  || fail "could not set PathName"

"$WINE" explorer /desktop=TapistoLong,320x240 "$(winpath "$work/tapisto.exe")" &
desktop='TapistoLong - Wine desktop'
wait_for 60 xwininfo -name "$desktop" || fail "no wine desktop"
wait_for 60 xdotool search --name 'Tapisto' || fail "no Tapisto window"

shows() {
  xwd -name "$desktop" -silent >"$work/desktop.xwd" || return 1
  [ "$(pixel_of "$work/desktop.xwd" 300 220)" = "$1" ]
}
wait_for 30 shows 0,255,0 || fail "the desktop shows $(pixel_of "$work/desktop.xwd" 300 220), not the long folder's green bitmap"
echo "the ${#folder}-character folder's bitmap is on the desktop"
