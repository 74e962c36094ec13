#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs what the tests need, builds, and runs the whole suite. Tests that
# need an X server start their own Xvfb; none touches the user's settings.
# Then the same for the Windows build, whose tests run under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test
./scripts/build.sh
# core/ and ui/ must also build for Windows, with mingw-w64.
./scripts/mingw_check.sh
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
# The Windows build and its tests under wine, each in a wine prefix of its own.
./scripts/build-windows.sh
ctest --test-dir build-win --output-on-failure -j8 "$@"
