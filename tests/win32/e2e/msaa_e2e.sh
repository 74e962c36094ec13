#!/bin/bash
# SPDX-License-Identifier: MIT
# What a screen reader reads of tapisto.exe through MSAA, from a client in a
# process of its own (msaa_client.exe): the gauge a progress bar with its
# fill as the value and no children, the fields named after their labels,
# and in the chooser the lists, the path box and the file count.
# Usage (from CTest): msaa_e2e.sh TAPISTO_EXE MSAA_CLIENT_EXE
set -u
. "$(dirname "$0")/e2e_lib.sh"
exe=$1
client=$2
e2e_work "$exe"
make_bmp "$work/green.bmp" 64 48 0 128 0
"$WINE" "$(winpath "$work/tapisto.exe")" &
wait_for 60 find_clock || fail "no window with the clock caption"
main=$clock_window

read_msaa() { "$WINE" "$(winpath "$client")" 2>/dev/null | tr -d '\r'; }
# expect LINE: a control the client must read, role, name, value, children.
expect() {
  grep -qxF "$1" <<<"$tree" || fail "MSAA has no \"$1\"; it reads:
$tree"
}
tree=$(read_msaa)
expect $'48\t次の壁紙まで\t100%\t0'         # ROLE_SYSTEM_PROGRESSBAR
expect $'42\t変更時間 分\t10\t0'            # ROLE_SYSTEM_TEXT, the default interval
expect "$(printf '42\t壁紙のフォルダ\t%s\t0' "$(winpath "$work")")"
echo "the main window reads as it should"

# "設定", then Tab, Tab and Space on "参照" open the chooser.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" 175 $((HEIGHT - 3 - 38 + 10)) click 1
expanded() { eval "$(xdotool getwindowgeometry --shell "$main")"; [ "$HEIGHT" = 220 ]; }
wait_for 20 expanded || fail "the settings panel did not open"
xdotool key --delay 100 Tab Tab space
chooser_up() { read_msaa | grep -q $'\tファイルの数\t'; }
wait_for 20 chooser_up || fail "the chooser did not open"
tree=$(read_msaa)
expect $'41\tファイルの数\t1\t0'             # ROLE_SYSTEM_STATICTEXT, the count its value
for name in ドライブ名 ディレクトリ名 ファイル名 選択ディレクトリ名; do
  grep -q $'\t'"$name"$'\t' <<<"$tree" || fail "no control named $name in the chooser:
$tree"
done
echo "the chooser reads as it should"
