#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian source and binary packages from a clean copy of the tree
# and checks them with lintian: in dist/, tapisto_<version>_<arch>.deb (the
# program), tapisto-data_<version>_all.deb (its sample wallpapers), their
# debug symbols and the source package (.dsc, .orig.tar.xz, .debian.tar.xz).
# The package's build runs the tests that need no display; set
# DEB_BUILD_OPTIONS=nocheck to skip them. JOBS=N limits the parallelism.
# Usage: scripts/package.sh [output dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-dist}")
./scripts/deps.sh package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
src=$work/tapisto-$upstream
mkdir "$src"
# What git knows of, committed or not: never a build tree.
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src"
# The upstream tarball is that tree without debian/, made the same way each
# time: names sorted, owners and times fixed (the changelog's date).
tar --sort=name --mtime="@$(dpkg-parsechangelog -S Timestamp)" --owner=0 --group=0 --numeric-owner \
    --exclude="tapisto-$upstream/debian" -C "$work" -cf - "tapisto-$upstream" |
  xz -6 -T1 >"$work/tapisto_$upstream.orig.tar.xz"

jobs=${JOBS:-$(nproc)}; [ "$jobs" -gt 8 ] && jobs=8
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs"
(cd "$src" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc)

mkdir -p "$out"
changes=$(ls "$work"/tapisto_*"$(dpkg-architecture -qDEB_HOST_ARCH)".changes)
cp "$work"/*.deb "$work"/*.dsc "$work"/*.tar.* "$work"/*.buildinfo "$changes" "$out"/
echo "lintian:"
lintian --info --display-info --pedantic "$changes" || true
lintian "$changes"   # fails on errors
ls -l "$out"/*.deb "$out"/*.dsc
