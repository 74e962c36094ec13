#!/bin/bash
# SPDX-License-Identifier: MIT
# The download: one folder Tapisto-VERSION/ holding the program, the four
# samples, the licence and the readme and nothing else; both texts with
# Windows' line ends throughout, the readme naming the settings key, the
# Startup folder, the installer and how it turns the start at login on and
# off; the program's header asking for the Windows the readme names (7,
# which is 6.1).
# Usage (from CTest): zip_test.sh ZIP VERSION OBJDUMP
set -u
zip=$(realpath "$1") version=$2 objdump=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=Tapisto-$version
want=$(printf '%s\n' "$top/" "$top/LICENSE.txt" "$top/README.txt" "$top/Tapisto-dawn.bmp" \
  "$top/Tapisto-dusk.bmp" "$top/Tapisto-meadow.bmp" "$top/Tapisto-sea.bmp" "$top/tapisto.exe" | sort)
got=$(cmake -E tar tf "$zip" | sort)
[ "$got" = "$want" ] || fail "the zip holds:"$'\n'"$got"
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
failed=0
for f in LICENSE.txt README.txt; do
  lines=$(wc -l <"$work/$top/$f")
  crlf=$(grep -c $'\r$' "$work/$top/$f")
  if [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] && [ -z "$(tail -c1 "$work/$top/$f" | tr -d '\n')" ]; then
    echo "ok: $f, $lines lines, each ending CR LF"
  else
    echo "FAIL: $f: $crlf of $lines lines end CR LF" >&2
    failed=1
  fi
done
grep -q 'Copyright (c) 2026 KWZ' "$work/$top/LICENSE.txt" || { echo "FAIL: LICENSE.txt has no copyright" >&2; failed=1; }
for text in 'HKEY_CURRENT_USER\Software\KWZ\Tapisto' 'shell:startup' 'ADDLOCAL=StartAtLogin' 'REMOVE=StartAtLogin' "Tapisto-$version-windows-x64.msi" \
            "Tapisto $version for Windows"; do
  if grep -qF "$text" "$work/$top/README.txt"; then echo "ok: README.txt names $text"
  else echo "FAIL: README.txt does not name $text" >&2; failed=1; fi
done
grep -q 'needs Windows 7 or later' "$work/$top/README.txt" || { echo "FAIL: README.txt names no Windows" >&2; failed=1; }
header=$("$objdump" -p "$work/$top/tapisto.exe")
for field in OSystem Subsystem; do
  got=$(awk -v f="$field" '$1 == "Major" f "Version" { ma = $2 } $1 == "Minor" f "Version" { mi = $2 }
                           END { print ma "." mi }' <<<"$header")
  if [ "$got" = 6.1 ]; then echo "ok: the exe's $field version is 6.1 (Windows 7)"
  else echo "FAIL: the exe's $field version is $got, the readme says Windows 7 (6.1)" >&2; failed=1; fi
done
exit $failed
