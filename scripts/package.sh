#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian source and binary packages of a commit (HEAD unless
# COMMIT=...) and checks them with lintian: in dist/, tapisto_<version>_<arch>.deb
# (the program), tapisto-data_<version>_all.deb (its sample wallpapers), their
# debug symbols and the source package (.dsc, .orig.tar.xz, .debian.tar.xz).
# The upstream tarball is `git archive` of that commit (.gitattributes leaves
# debian/ out), as uscan and origtargz make it: uncommitted files never get in.
# The package's build runs the tests that need no display; set
# DEB_BUILD_OPTIONS=nocheck to skip them. JOBS=N limits the parallelism.
# --source builds the source package only (check_package.sh builds the
# binaries from it in a clean Debian).
# Usage: scripts/package.sh [--source] [output dir]
set -euo pipefail
cd "$(dirname "$0")/.."
source_only=
[ "${1:-}" = --source ] && { source_only=1; shift; }
out=$(realpath -m "${1:-dist}")
commit=$(git rev-parse --verify "${COMMIT:-HEAD}^{commit}")
./scripts/deps.sh package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(git show "$commit:debian/changelog" | dpkg-parsechangelog -l- -S Version)
upstream=${version%-*}
src=$work/tapisto-$upstream
if [ "${COMMIT:-HEAD}" = HEAD ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "package: uncommitted changes are left out: this packages $(git rev-parse --short HEAD)" >&2
fi
git archive --format=tar --prefix="tapisto-$upstream/" "$commit" | xz -6 -T1 >"$work/tapisto_$upstream.orig.tar.xz"
tar -xf "$work/tapisto_$upstream.orig.tar.xz" -C "$work"
# debian/ of the same commit, through an index of its own (the archive leaves
# it out, and the working tree's may hold edits).
GIT_INDEX_FILE=$work/index git read-tree "$commit:debian"
GIT_INDEX_FILE=$work/index git checkout-index -a --prefix="$src/debian/"

mkdir -p "$out"
if [ -n "$source_only" ]; then
  (cd "$work" && dpkg-source -b "tapisto-$upstream" >/dev/null)
  cp "$work"/*.dsc "$work"/*.tar.* "$out"/
  ls -l "$out"/*.dsc
  exit 0
fi

jobs=${JOBS:-$(nproc)}; [ "$jobs" -gt 8 ] && jobs=8
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs"
(cd "$src" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc)

changes=$(ls "$work"/tapisto_*"$(dpkg-architecture -qDEB_HOST_ARCH)".changes)
cp "$work"/*.deb "$work"/*.dsc "$work"/*.tar.* "$work"/*.buildinfo "$changes" "$out"/
echo "lintian:"
lintian --info --display-info --pedantic "$changes" || true
lintian "$changes"   # fails on errors
ls -l "$out"/*.deb "$out"/*.dsc
