#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Windows program with mingw-w64 into build-win/: tapisto.exe,
# the sample wallpapers beside it, the download
# build-win/Tapisto-<version>-windows-x64.zip (one folder with the program,
# the samples, LICENSE.txt and README.txt) and the per-user installer
# build-win/Tapisto-<version>-windows-x64.msi (wixl); the tests too, which
# CTest runs under wine (ctest --test-dir build-win).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh windows
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build build-win -j"$jobs"
for f in build-win/app/win32/tapisto.exe build-win/Tapisto-*-windows-x64.zip build-win/Tapisto-*-windows-x64.msi; do
  printf '%s: %s bytes\n' "$f" "$(stat -c %s "$f")"
done
