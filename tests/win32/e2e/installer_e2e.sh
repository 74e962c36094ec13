#!/bin/bash
# SPDX-License-Identifier: MIT
# The per-user MSI under wine, in one prefix from start to end (a fresh
# prefix costs seconds, and each step builds on the one before):
#   1. msiexec /i /qn: the files under %LOCALAPPDATA%\Programs\Tapisto, the
#      Start-menu shortcut, the uninstall entry with its version, publisher
#      and icon; no start at login;
#   2. the program started from that shortcut shows its window and, closed,
#      saves its settings with the installed folder as its own;
#   3. msiexec /x: nothing the installer made is left (files, folders,
#      shortcuts, registry), the settings key is;
#   4. ADDLOCAL=ALL: the start at login (the user's Run value) as well;
#   5. a rebuild of the same version (a product code of its own) over it:
#      one uninstall entry, the rebuild's;
#   6. a higher version over that: one uninstall entry, of the new version;
#      the older one refused over it; the start at login added and taken
#      away in place; its removal leaves nothing either.
# Usage (from CTest): installer_e2e.sh MSI WXS DIST_FOLDER ICON
set -u
. "$(dirname "$0")/e2e_lib.sh"
msi=$1 wxs=$2 dist=$3 icon=$4
work=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
# Wine's menu builder would copy every shortcut into the Linux desktop's
# menus under $HOME: none of that here.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

# The same package built again, and one version up, from the same source
# and files. The build gives each its own product code.
cp "$msi" "$work/old.msi"
cp -r "$dist" "$work/dist"
cp "$icon" "$work/tapisto.ico"
version=$(msiinfo export "$msi" Property | tr -d '\r' | awk '$1 == "ProductVersion" { print $2 }')
wixl_build() {  # wixl_build VERSION OUT
  (cd "$work" && wixl -a x64 -D Version="$1" -D NextBuild="${1%.*}.$((${1##*.} + 1))" -D SourceDir=dist \
     -D Icon=tapisto.ico -o "$2" "$wxs" 2>/dev/null) || fail "wixl could not build the $1 package"
}
wixl_build "$version" rebuild.msi
wixl_build 2.0.1 new.msi

user=$("$WINE" cmd /c 'echo %USERNAME%' | tr -d '\r')
profile="$WINEPREFIX/drive_c/users/$user"
dir="$profile/AppData/Local/Programs/Tapisto"
menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tapisto.lnk"
run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
settings='HKCU\Software\KWZ\Tapisto'
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failed=1; fi
}
check_that() {  # check_that DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAIL: $what" >&2; failed=1; fi
}
msiexec() {
  "$WINE" msiexec "$@" /qn
  local rc=$?
  [ $rc = 0 ] || fail "msiexec $* gave $rc"
}
run_value() {
  "$WINE" reg query "$run" /v Tapisto 2>/dev/null | tr -d '\r' \
    | awk '$1 == "Tapisto" { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
# The product codes of the uninstall entries named Tapisto.
entries() {
  "$WINE" reg query "$uninstall" /s /v DisplayName 2>/dev/null | tr -d '\r' \
    | awk '/^HKEY/ { key = $0 } $1 == "DisplayName" && $3 == "Tapisto" { sub(/.*\\/, "", key); print key }'
}
entry_value() {  # entry_value CODE NAME
  "$WINE" reg query "$uninstall\\$1" /v "$2" 2>/dev/null | tr -d '\r' \
    | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
# What the prefix holds, to compare before and after: the files and folders
# of drive C:, and each registry value of the user and of the machine's
# software as one line with its key.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . | sort) >"$work/$1.files"
  "$WINE" reg export HKCU "$(winpath "$work/$1.hkcu")" /y >/dev/null
  "$WINE" reg export 'HKLM\Software' "$(winpath "$work/$1.hklm")" /y >/dev/null
  iconv -f UTF-16 -t UTF-8 "$work/$1.hkcu" "$work/$1.hklm" | tr -d '\r' \
    | awk '/^\[/ { key = $0; print key; next } NF && !/^#time=/ { print key "\t" $0 }' | sort >"$work/$1.reg"
}
# Removal leaves nothing of the installer's: no new file or folder, and no
# new key or value beyond the settings the program saved, the wallpaper of
# wine's session, and the empty keys Windows Installer keeps for every
# product.
nothing_left() {
  snapshot "$1"
  local extra
  extra=$(comm -13 "$work/before.files" "$work/$1.files" \
    | grep -v -x -e './windows/Installer' -e "./users/$user/AppData/Roaming/Microsoft/Installer")
  [ -z "$extra" ] || { echo "left after removal: $extra" >&2; return 1; }
  extra=$(comm -13 "$work/before.reg" "$work/$1.reg" \
    | grep -v -e '^\[HKEY_CURRENT_USER\\Software\\KWZ\(\\Tapisto\)\?\]' \
              -e '^\[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters\\' \
              -e '^\[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\(\\Features\|\\Products\|\\UpgradeCodes\)\?\]$' \
              -e '^\[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\\(UpgradeCodes\|UserData\(\\S-[-0-9]*\(\\Components\|\\Products\)\?\)\?\)\]$')
  [ -z "$extra" ] || { echo "left in the registry after removal: $extra" >&2; return 1; }
}
snapshot before

echo "== 1. install"
msiexec /i "$(winpath "$work/old.msi")"
for f in tapisto.exe LICENSE.txt README.txt Tapisto-dawn.bmp Tapisto-sea.bmp Tapisto-meadow.bmp Tapisto-dusk.bmp; do
  check_that "$f installed" cmp "$dist/$f" "$dir/$f"
done
check_that "Start-menu shortcut" test -f "$menu"
check "no start at login unless asked for" test -z "$(run_value)"
mapfile -t codes < <(entries)
check "one uninstall entry (${codes[*]:-none})" test ${#codes[@]} = 1
code=${codes[0]:-none}
check "DisplayVersion 2.0.0" test "$(entry_value "$code" DisplayVersion)" = 2.0.0
check "Publisher KWZ" test "$(entry_value "$code" Publisher)" = KWZ
check_that "UninstallString removes this product" \
  grep -qix "MsiExec.exe /X$code" <<<"$(entry_value "$code" UninstallString)"
# Apps & features shows the icon Windows Installer keeps for the product.
packed=$("$WINE" reg query 'HKCU\Software\Microsoft\Installer\Products' /s /v ProductName 2>/dev/null \
  | tr -d '\r' | awk '/^HKEY/ { key = $0 } $1 == "ProductName" && $3 == "Tapisto" { sub(/.*\\/, "", key); print key }')
product_icon=$("$WINE" reg query "HKCU\\Software\\Microsoft\\Installer\\Products\\$packed" /v ProductIcon 2>/dev/null \
  | tr -d '\r' | awk '$1 == "ProductIcon" { $1 = ""; $2 = ""; sub(/^  */, ""); print }')
icon_file="$WINEPREFIX/drive_c${product_icon#C:}"
icon_file=${icon_file//\\//}
check_that "the product's icon ($product_icon)" cmp "$icon" "$icon_file"

echo "== 2. the installed program, from its shortcut"
"$WINE" start /wait /unix "$menu" &
program=$!
has_window() { xdotool search --onlyvisible --name 'Tapisto'; }
check_that "the program shows its window" wait_for 60 has_window
# A close as Windows' own task list sends it (WM_CLOSE): the program saves.
"$WINE" taskkill /im tapisto.exe >/dev/null 2>&1
ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 30 ended || fail "the program did not end after WM_CLOSE"
own=$(reg_value PathName)
check "its first run took the installed folder ($own)" \
  test "${own%\\}" = "C:\\users\\$user\\AppData\\Local\\Programs\\Tapisto"

echo "== 3. remove"
msiexec /x "$(winpath "$work/old.msi")"
check_that "no folder left" test ! -e "$dir"
check_that "no Start-menu shortcut left" test ! -e "$menu"
check "no uninstall entry left" test -z "$(entries)"
check "nothing else left" nothing_left removed
check "the settings stay" test "$(reg_value PathName)" = "$own"

echo "== 4. install with the start at login"
msiexec /i "$(winpath "$work/old.msi")" ADDLOCAL=ALL
exe="\"C:\\users\\$user\\AppData\\Local\\Programs\\Tapisto\\tapisto.exe\""
check "start at login: $run Tapisto = $(run_value)" test "$(run_value)" = "$exe"
check_that "the program with it" cmp "$dist/tapisto.exe" "$dir/tapisto.exe"
check_that "Start-menu shortcut with it" test -f "$menu"

product_code() { msiinfo export "$1" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }'; }
echo "== 5. a rebuild of the same version over it"
check "the rebuild has a product code of its own" test "$(product_code "$work/old.msi")" != "$(product_code "$work/rebuild.msi")"
msiexec /i "$(winpath "$work/rebuild.msi")"
mapfile -t codes < <(entries)
check "one uninstall entry (${codes[*]:-none})" test ${#codes[@]} = 1
check "the rebuild's" test "${codes[0]:-none}" = "$(product_code "$work/rebuild.msi")"
check_that "the program still there" cmp "$dist/tapisto.exe" "$dir/tapisto.exe"

echo "== 6. a higher version over it"
msiexec /i "$(winpath "$work/new.msi")"
mapfile -t codes < <(entries)
check "one uninstall entry (${codes[*]:-none})" test ${#codes[@]} = 1
check "of version 2.0.1" test "$(entry_value "${codes[0]:-none}" DisplayVersion)" = 2.0.1
check_that "the program still there" cmp "$dist/tapisto.exe" "$dir/tapisto.exe"
check "the older version refused over it" test "$("$WINE" msiexec /i "$(winpath "$work/old.msi")" /qn; echo $?)" != 0
mapfile -t codes < <(entries)
check "still one uninstall entry, of 2.0.1" \
  test "${#codes[@]} $(entry_value "${codes[0]:-none}" DisplayVersion)" = "1 2.0.1"
# wixl writes no MigrateFeatures bit on the upgrade row: an upgrade leaves
# the start at login out. Asked for again, it is added in place.
msiexec /i "$(winpath "$work/new.msi")" ADDLOCAL=StartAtLogin
check "start at login added to the installed program" test "$(run_value)" = "$exe"
msiexec /i "$(winpath "$work/new.msi")" REMOVE=StartAtLogin
check "and taken away again" test -z "$(run_value)"
check_that "the program still there after" cmp "$dist/tapisto.exe" "$dir/tapisto.exe"
msiexec /x "$(winpath "$work/new.msi")"
check "no uninstall entry left" test -z "$(entries)"
check "nothing left of either" nothing_left upgraded
check "the settings stay" test "$(reg_value PathName)" = "$own"
exit $failed
