#!/bin/bash
# SPDX-License-Identifier: MIT
# Takes the README's screenshots on a virtual display (Xvfb with openbox):
# the compact and expanded window in both modes, the folder chooser and the
# mini strip. Usage: scripts/screenshots.sh [output dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
./scripts/deps.sh run bench >/dev/null
./scripts/build.sh >/dev/null

if [ -z "${TAPISTO_SCREENSHOT_INNER:-}" ]; then
  export TAPISTO_SCREENSHOT_INNER=1
  exec ./tests/run_with_xvfb.sh --wm --screen 1280x800x24 "$0" "$out"
fi

app=$PWD/build/app/tapisto
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Starts the program with the given settings and waits for its window.
start() {
  printf '[Tapisto]\nPathName=%s\nPosX=1500\nPosY=1500\n%s\n' "$PWD/build/app" "$1" >"$config/KWZ.ini"
  "$app" &
  pid=$!
  for _ in $(seq 100); do
    win=$(xdotool search --pid "$pid" --class tapisto 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  sleep 1.5  # the first clock caption comes with the first tick
}
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
# Shoots a window with its frame.
shoot() { sleep 0.5; import -frame -window "$1" "$out/$2"; echo "$out/$2"; }
# Clicks at twips (x, y) in the main window's client area (15 twips a pixel).
click() { xdotool mousemove --window "$win" $(($1 / 15)) $(($2 / 15)) click 1; }

start "Mode_Flag=1"
shoot "$win" compact-timed.png
click 2580 150   # 設定
shoot "$win" expanded-timed.png
click 2454 1122  # 参照
sleep 1
chooser=$(xdotool search --pid "$pid" --name Tapisto | grep -v "^$win$" | tail -1)
shoot "$chooser" chooser.png
stop

start "Mode_Flag=0"
shoot "$win" compact-startup.png
click 2580 150
shoot "$win" expanded-startup.png
stop

start "Mode_Flag=1
IconFlag=1"
shoot "$win" mini.png
stop
