#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian packages as a user gets them: builds them (scripts/package.sh),
# installs the pair with apt in a fresh minimal Debian 12 (debootstrap
# --variant=minbase), and there starts the installed program once, as a user
# with no settings, on an Xvfb with openbox: it must put one of its sample
# wallpapers on the root window and save that folder when closed.
# Needs root (debootstrap, chroot) and Debian's mirror (MIRROR=URL for another).
# Usage: scripts/check_package.sh [folder of built .deb files]
set -euo pipefail
cd "$(dirname "$0")/.."
mirror=${MIRROR:-http://deb.debian.org/debian}
./scripts/deps.sh packagecheck

if [ -n "${1:-}" ]; then
  debs=$(realpath "$1")
else
  ./scripts/package.sh dist
  debs=$PWD/dist
fi
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
program=$debs/tapisto_${version}_$arch.deb
data=$debs/tapisto-data_${version}_all.deb
changes=$debs/tapisto_${version}_$arch.changes
for f in "$program" "$data" "$changes"; do
  [ -f "$f" ] || { echo "check_package: no $f" >&2; exit 1; }
done

# lintian, pedantic and experimental tags included, on the source and both
# binary packages: only what a first upload outside Debian must show. No ITP
# bug is closed yet, and upstream's release tags are not signed.
echo "== lintian --pedantic"
lintian --pedantic -E --fail-on error,warning,info,pedantic,experimental \
  --suppress-tags initial-upload-closes-no-bugs,debian-watch-does-not-check-openpgp-signature "$changes"

root=$(mktemp -d /var/tmp/tapisto-chroot-XXXXXX)
chmod 755 "$root"  # the new system's /, which its users must reach
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

echo "== debootstrap bookworm (minbase) from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
rm -f "$root.log"
for fs in proc sys dev dev/pts; do
  case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sys "$root/sys" ;;
    *) mount --bind "/$fs" "$root/$fs" ;;
  esac
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Nothing installed may start a service in the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mkdir -p "$root/tmp/debs" "$root/tmp/check"
install -d -m 1777 "$root/tmp/.X11-unix"
cp "$program" "$data" "$root/tmp/debs/"
cp tests/run_with_xvfb.sh tests/install/first_run_test.sh "$root/tmp/check/"

inside() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
echo "== apt install the pair"
inside apt-get update -qq
inside apt-get install -y -qq --no-install-recommends "/tmp/debs/${program##*/}" "/tmp/debs/${data##*/}"
inside dpkg -s tapisto tapisto-data | grep -E '^(Package|Status|Version):'
# What the check itself needs: an X server, a window manager and its tools.
inside apt-get install -y -qq --no-install-recommends xvfb xauth openbox x11-utils wmctrl >/dev/null

echo "== first run as a new user"
inside useradd --create-home tester
chroot --userspec=tester:tester "$root" env -i PATH=/usr/bin:/bin HOME=/home/tester LANG=C.UTF-8 \
  /tmp/check/run_with_xvfb.sh --wm /tmp/check/first_run_test.sh /usr
echo "== the package installs in a fresh Debian 12 and its first run sets the wallpaper"
