#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds Tapisto and starts it: on the user's display, or on a virtual one
# (Xvfb with openbox) when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh run
# The same build/ as scripts/build.sh and test.sh, but only what running
# needs: the program and its sample wallpapers, none of the tests.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-$(nproc)}" --target tapisto samples

if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting Tapisto on a virtual one (Xvfb with openbox)."
  # On xcb, whatever QT_QPA_PLATFORM the session chose: only that display.
  exec env QT_QPA_PLATFORM=xcb ./tests/run_with_xvfb.sh --wm --screen 1920x1080x24 bash -c \
    'echo "Tapisto runs on virtual display $DISPLAY; look with: DISPLAY=$DISPLAY xwd -root | convert xwd:- shot.png"
     echo "Close it with: DISPLAY=$DISPLAY wmctrl -c Tapisto"
     exec "$0" "$@"' ./build/app/tapisto "$@"
fi
exec ./build/app/tapisto "$@"
