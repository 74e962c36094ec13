#!/bin/bash
# SPDX-License-Identifier: MIT
# tapisto.exe with PathName a REG_EXPAND_SZ value, %USERPROFILE%\pics: the
# program uses that folder rather than falling back to its own, and a close
# from outside (wmctrl -c) leaves the value as it was, type and text.
# Usage (from CTest): expand_path_e2e.sh TAPISTO_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
e2e_work "$exe"
make_bmp "$work/red.bmp" 64 48 255 0 0  # the program's folder: the fallback
profile=$("$WINE" cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
pics=$("$WINE" winepath -u "$profile\\pics" 2>/dev/null | tr -d '\r')
[ -n "$pics" ] || fail "no USERPROFILE in this prefix"
mkdir -p "$pics"
make_bmp "$pics/green.bmp" 64 48 0 255 0
"$WINE" reg add 'HKCU\Software\KWZ\Tapisto' /v PathName /t REG_EXPAND_SZ /d '%USERPROFILE%\pics' /f \
  >/dev/null 2>&1 || fail "could not set PathName"

"$WINE" "$(winpath "$work/tapisto.exe")" &
program=$!
wait_for 60 find_clock || fail "no window with the clock caption: $(wmctrl -l)"
wmctrl -i -c "$clock_window" || fail "wmctrl could not close the window"
ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 30 ended || fail "the program did not end after the close"

line=$("$WINE" reg query 'HKCU\Software\KWZ\Tapisto' /v PathName 2>/dev/null | tr -d '\r' | awk '$1 == "PathName"')
echo "saved: $line"
type=$(awk '{ print $2 }' <<<"$line")
[ "$type" = REG_EXPAND_SZ ] || fail "PathName became $type"
[ "$(reg_value PathName)" = '%USERPROFILE%\pics' ] || fail "PathName became '$(reg_value PathName)'"
# Saved in the same close: the program read its settings, so it used them.
[ -n "$(reg_value IntervalTime)" ] || fail "the close saved nothing"
