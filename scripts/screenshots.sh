#!/bin/bash
# SPDX-License-Identifier: MIT
# Takes the screenshots of the README and docs/screenshots.md on a virtual
# display (Xvfb with openbox):
# the compact and expanded window in both modes, the folder chooser and the
# mini strip; and for software centres (the AppStream metadata) the timed
# window, its settings panel and the chooser over the desktop with a sample
# wallpaper, 800 x 450 or larger. Usage: scripts/screenshots.sh [output dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
# The folder the shots show: where the package puts the samples.
wallpapers=/usr/share/tapisto/wallpapers
if [ -z "${TAPISTO_SCREENSHOT_NS:-}" ]; then
  ./scripts/deps.sh run bench >/dev/null
  ./scripts/build.sh >/dev/null
  # Not this machine's /: an overlay of it, in a mount namespace of this
  # script's own (a user namespace too when not root), gone with it.
  export TAPISTO_SCREENSHOT_NS=1
  user_ns=()
  [ "$(id -u)" = 0 ] || user_ns=(--map-root-user)
  exec unshare "${user_ns[@]}" --mount --propagation private "$PWD/scripts/screenshots.sh" "$out"
fi
if [ -z "${TAPISTO_SCREENSHOT_ROOT:-}" ]; then
  # The overlay is the new root, so that the chooser's drive is "/" as on
  # an installed system; the tree and the output folder are the real ones.
  base=$(mktemp -d)
  mount -t tmpfs tmpfs "$base"
  mkdir "$base/upper" "$base/work" "$base/root"
  mount -t overlay overlay -o "lowerdir=/,upperdir=$base/upper,workdir=$base/work" "$base/root"
  out=$(realpath "$out")
  for m in /proc /sys /dev "$PWD" "$out"; do mount --rbind "$m" "$base/root$m"; done
  mkdir -p "$base/root$wallpapers"
  cp build/app/Tapisto-*.bmp "$base/root$wallpapers/"
  export TAPISTO_SCREENSHOT_ROOT=1
  exec chroot "$base/root" /bin/bash -c 'cd "$1" && exec scripts/screenshots.sh "$2"' - "$PWD" "$out"
fi

if [ -z "${TAPISTO_SCREENSHOT_INNER:-}" ]; then
  export TAPISTO_SCREENSHOT_INNER=1
  exec ./tests/run_with_xvfb.sh --wm --screen 1280x800x24 "$0" "$out"
fi

app=$PWD/build/app/tapisto
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Starts the program with the given settings and waits for its window.
start() {
  printf '[Tapisto]\nPathName=%s\nPosX=6000\nPosY=3000\n%s\n' "$wallpapers" "$1" >"$config/KWZ.ini"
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
# Shoots the desktop around the given windows, 16:9 and at least 800 x 450
# (what a software centre shows well), the windows in its middle.
shoot_desktop() {
  local name=$1 x0=100000 y0=100000 x1=0 y1=0 w X Y WIDTH HEIGHT
  shift
  sleep 0.5
  for w in "$@"; do
    eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    x0=$((X < x0 ? X : x0)) y0=$((Y < y0 ? Y : y0))
    x1=$((X + WIDTH > x1 ? X + WIDTH : x1)) y1=$((Y + HEIGHT > y1 ? Y + HEIGHT : y1))
  done
  # Room for the frames and some desktop around them.
  local cw=$((x1 - x0 + 160)) ch=$((y1 - y0 + 160))
  [ "$cw" -lt 800 ] && cw=800
  [ $((cw * 9 / 16)) -lt "$ch" ] && cw=$(((ch * 16 + 8) / 9))
  ch=$((cw * 9 / 16))
  local cx=$(((x0 + x1 - cw) / 2)) cy=$(((y0 + y1 - ch) / 2))
  cx=$((cx < 0 ? 0 : cx > screen_w - cw ? screen_w - cw : cx))
  cy=$((cy < 0 ? 0 : cy > screen_h - ch ? screen_h - ch : cy))
  import -window root -crop "${cw}x$ch+$cx+$cy" +repage "$out/$name"
  echo "$out/$name"
}
# Clicks at twips (x, y) in the main window's client area (15 twips a pixel).
click() { xdotool mousemove --window "$win" $(($1 / 15)) $(($2 / 15)) click 1; }

start "Mode_Flag=1"
shoot "$win" compact-timed.png
shoot_desktop desktop-timed.png "$win"
click 2580 150   # 設定
shoot "$win" expanded-timed.png
shoot_desktop desktop-settings.png "$win"
click 2454 1122  # 参照
sleep 1
chooser=$(xdotool search --pid "$pid" --name Tapisto | grep -v "^$win$" | tail -1)
shoot "$chooser" chooser.png
shoot_desktop desktop-chooser.png "$win" "$chooser"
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
