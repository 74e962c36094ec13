#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, only those missing.
# Usage: scripts/deps.sh build|run|test|bench|package|packagecheck|windows|gates ...
set -euo pipefail

build=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libglib2.0-dev
       libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libfontconfig-dev
       fonts-noto-cjk fonts-dejavu-core fonts-liberation)
# Configuring build/ finds GoogleTest even when run.sh builds only the program.
run=(libgtest-dev xvfb xauth openbox x11-utils x11-apps wmctrl qt6-wayland)
# The tests' desktops run for real: dconf, xfconfd, sway, and plasmashell
# (plasma-desktop holds its desktop shell); GNOME Shell, xfdesktop, caja,
# Cinnamon (with its settings daemon, which draws the background), Budgie,
# pcmanfm-qt (LXQt), pcmanfm (LXDE) and wayfire each drawing the desktop.
# The Wayland sessions' tests run sway with XWayland and GNOME Shell headless.
test=(libgtest-dev xvfb xauth openbox x11-utils x11-apps x11-xserver-utils wmctrl xdotool locales-all
      dbus dconf-gsettings-backend dconf-service gsettings-desktop-schemas libglib2.0-bin
      cinnamon-desktop-data mate-desktop-common xfconf libxfconf-0-3 sway swaybg grim
      desktop-file-utils appstream man-db qt6-wayland dwm mingw-w64
      plasma-workspace plasma-desktop
      gnome-shell mutter xfdesktop4 caja cinnamon cinnamon-settings-daemon budgie-desktop
      pcmanfm-qt pcmanfm wayfire xwayland)
# dbus-launch, as on a desktop: a bus without a session must not be launched.
test+=(dbus-x11)
# A faked wall clock for the program under test (the elapsed time stays real).
test+=(faketime libfaketime)
# A real screen reader's view: the accessibility bus and its Python client.
test+=(at-spi2-core python3-pyatspi)
# KWin as an X11 window manager and as a Wayland compositor with XWayland:
# its frame and its close from outside.
test+=(kwin-x11 kwin-wayland)
bench=(feh nitrogen hsetroot imagemagick time python3 xdotool strace linux-perf valgrind)
# The Windows build: mingw-w64 (posix threads), googletest's sources, and
# wine (64-bit only) with its fonts to run the tests; xwd and wmctrl for the
# end-to-end ones.
windows=(build-essential cmake ninja-build qt6-base-dev libgl-dev g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
         binutils-mingw-w64-x86-64 googletest wine wine64 fonts-wine fonts-noto-cjk
         xvfb xauth openbox x11-apps x11-utils wmctrl xdotool imagemagick)
# The icon's PNG entry (zlib on the build machine), the installer (wixl is
# a package of its own, msitools does not bring it) and the reading of the
# exported registry in its test (iconv).
windows+=(zlib1g-dev wixl msitools libc-bin)
package=(debhelper dpkg-dev lintian libgtest-dev)
# Installing the built packages into a fresh minimal Debian.
packagecheck=(debootstrap debian-archive-keyring dpkg-dev)
# The quality gates beyond the test suite: clang and its sanitizer and
# libFuzzer runtimes.
gates=(clang libclang-rt-14-dev)

wanted=()
for task in "$@"; do
  case "$task" in
    build) wanted+=("${build[@]}") ;;
    run) wanted+=("${build[@]}" "${run[@]}") ;;
    test) wanted+=("${build[@]}" "${test[@]}" "${windows[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    bench) wanted+=("${build[@]}" "${test[@]}" "${bench[@]}") ;;
    package) wanted+=("${build[@]}" "${package[@]}") ;;
    packagecheck) wanted+=("${build[@]}" "${package[@]}" "${packagecheck[@]}") ;;
    gates) wanted+=("${build[@]}" "${gates[@]}") ;;
    *) echo "deps.sh: unknown task $task" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "Installing: ${missing[*]}"
# Another install may hold dpkg's lock (two scripts started side by side):
# wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
