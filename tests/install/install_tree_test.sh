#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs the build into a DESTDIR and checks the tree: every file where it
# belongs and nothing else, the menu entry and the AppStream metadata through
# their validators, the manual page through man, the installed program's
# --version and the build it records, and one version in CMake, the program
# and debian/changelog.
# Usage: install_tree_test.sh BUILD_DIR DESTDIR PREFIX APP_ID VERSION SOURCE_DIR
set -u
build=$1 dest=$2 prefix=$3 id=$4 version=$5 source=$6
failed=0
fail() { echo "FAIL: $*"; failed=1; }

rm -rf "$dest"
if ! DESTDIR=$dest cmake --install "$build" >"$dest.log" 2>&1; then
  cat "$dest.log"; exit 1
fi
root=$dest$prefix

expected=(
  bin/tapisto
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/man/man1/tapisto.1
  share/doc/tapisto/README
  share/icons/hicolor/scalable/apps/$id.svg
)
for s in 16 22 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${s}x$s/apps/$id.png")
done
for w in dawn sea meadow dusk; do
  expected+=("share/tapisto/wallpapers/Tapisto-$w.bmp")
done
got=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$got" != "$want" ]; then
  fail "install tree differs (< expected, > installed):"
  diff <(echo "$want") <(echo "$got")
fi
[ -x "$root/bin/tapisto" ] || fail "bin/tapisto is not executable"

# Each PNG is the size its folder says.
for s in 16 22 32 48 64 128 256; do
  f=$root/share/icons/hicolor/${s}x$s/apps/$id.png
  [ -f "$f" ] || continue
  # Width and height are bytes 16 to 23 of the IHDR chunk.
  dims=$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')
  want_dims=$(printf '0 0 %d %d 0 0 %d %d' $((s / 256)) $((s % 256)) $((s / 256)) $((s % 256)))
  [ "$dims" = "$want_dims" ] || fail "$f is not $s x $s ($dims)"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon is no SVG"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" || fail "metainfo release is not $version"
grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "desktop entry icon is not $id"

# In UTF-8 the page shows the window's Japanese labels; in the C locale it
# must read as well, with neither a warning nor an empty label.
for locale in C.UTF-8 C; do
  page=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$root/share/man/man1/tapisto.1" 2>"$dest.man")
  [ -s "$dest.man" ] && fail "man page warnings in $locale: $(cat "$dest.man")"
  grep -q '""' <<<"$page" && fail "man page in $locale has an empty label"
done

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/tapisto" --version)
[ "$out" = "tapisto $version" ] || fail "installed tapisto --version says '$out'"

# The build it came from, as the benchmarks read it, also once stripped as a
# package strips it; without the build folder's own name.
record() { objcopy -O binary -j .tapisto.build "$1" /dev/stdout 2>/dev/null | tr -d '\0'; }
info=$(record "$root/bin/tapisto")
case $info in
  "build type "*"; CXXFLAGS "*"; LDFLAGS"*) ;;
  *) fail "installed tapisto records its build as '$info'" ;;
esac
case $info in *"$build"*) fail "the build record names the build folder: $info" ;; esac
strip -o "$dest.stripped" "$root/bin/tapisto" && [ "$(record "$dest.stripped")" = "$info" ] ||
  fail "stripping loses the build record"
rm -f "$dest.stripped"

deb=$(sed -n '1s/^tapisto (\([^-)]*\).*/\1/p' "$source/debian/changelog" 2>/dev/null)
[ "$deb" = "$version" ] || fail "debian/changelog has version '$deb', CMake $version"

[ $failed = 0 ] && echo "install tree under $root: ${#expected[@]} files, validators pass, tapisto $version"
exit $failed
