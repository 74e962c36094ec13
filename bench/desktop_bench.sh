#!/bin/bash
# SPDX-License-Identifier: MIT
# Times one wallpaper change on GNOME, Cinnamon, MATE (real dconf), XFCE (real
# xfconfd), Plasma (a stand-in plasmashell on the bus) and sway (a headless
# sway): our in-process back end against the tools that did it before, in
# one run, in a private D-Bus session with a temporary HOME. Nothing touches
# your desktop or settings.
#
#   bench/desktop_bench.sh [-n ROUNDS] [-b BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=31
build=build
while getopts "n:b:" o; do
  case "$o" in
    n) rounds=$OPTARG ;;
    b) build=$OPTARG ;;
    *) exit 2 ;;
  esac
done
bench=$build/bench/desktop_bench
fake=$build/tests/linux/desktops/fake_dbus_service
for f in "$bench" "$fake"; do
  [ -x "$f" ] || { echo "build $f first (cmake --build $build)" >&2; exit 2; }
done

root=$(mktemp -d /tmp/tapisto-desktop-bench-XXXXXX)
chmod 755 "$root"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{home,config,data,cache,runtime,sway-runtime,sway-home,pictures}
chmod 700 "$root/runtime"
# Two screen-sized pictures with names sway takes as they are, readable by
# sway's user.
convert -size 1920x1080 gradient:red-blue "BMP3:$root/pictures/a.bmp"
convert -size 1920x1080 gradient:green-yellow "BMP3:$root/pictures/b.bmp"
pics=("$root/pictures/a.bmp" "$root/pictures/b.bmp")
chmod -R a+rX "$root/pictures"

# sway refuses to run as root; then it runs as nobody.
as=()
if [ "$(id -u)" -eq 0 ]; then
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody "$root/sway-runtime" "$root/sway-home"
fi
chmod 700 "$root/sway-runtime"
echo "xwayland disable" > "$root/sway.conf"

export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
export XDG_RUNTIME_DIR=$root/runtime GSETTINGS_BACKEND=dconf
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP XDG_SESSION_TYPE

dbus-run-session -- bash -c '
  set -euo pipefail
  root=$1 fake=$2 bench=$3 rounds=$4 a=$5 b=$6; shift 6
  "$fake" org.kde.plasmashell "$root/plasma-record" "$root/plasma-mode" & fakepid=$!
  env -i PATH="$PATH" HOME="$root/sway-home" XDG_RUNTIME_DIR="$root/sway-runtime" WLR_BACKENDS=headless \
      WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "$@" sway -c "$root/sway.conf" >"$root/sway.log" 2>&1 & swaypid=$!
  trap "kill $fakepid $swaypid 2>/dev/null || true" EXIT
  for _ in $(seq 200); do
    sock=$(ls "$root"/sway-runtime/sway-ipc.* 2>/dev/null | head -1 || true)
    [ -n "$sock" ] && break
    sleep 0.05
  done
  [ -n "$sock" ] || { echo "sway did not start" >&2; cat "$root/sway.log" >&2; }
  SWAYSOCK=$sock "$bench" -n "$rounds" "$a" "$b"
' bench "$root" "$fake" "$bench" "$rounds" "${pics[0]}" "${pics[1]}" "${as[@]}"
