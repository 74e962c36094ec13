#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a clean copy of the tree and checks it with
# lintian: dist/tapisto_<version>_<arch>.deb (and its debug symbols).
# The package's build runs the tests that need no display; set
# DEB_BUILD_OPTIONS=nocheck to skip them.
# Usage: scripts/package.sh [output dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-dist}")
./scripts/deps.sh package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -S Version)
src=$work/tapisto-${version%-*}
mkdir "$src"
# What git knows of, committed or not: never a build tree.
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src"

jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs"
(cd "$src" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -b)

mkdir -p "$out"
changes=$(ls "$work"/tapisto_*.changes)
cp "$work"/*.deb "$work"/*.buildinfo "$changes" "$out"/
echo "lintian:"
lintian --info --display-info --pedantic "$changes" || true
lintian "$changes"   # fails on errors
ls -l "$out"/*.deb
