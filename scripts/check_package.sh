#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian packages as a buildd builds them and a user gets them. From the
# source package of HEAD (scripts/package.sh --source), in a fresh minimal
# Debian 12 (debootstrap --variant=minbase) with build-essential and only the
# Build-Depends (apt-get build-dep), a normal user runs dpkg-buildpackage -b;
# lintian checks the source and the binaries, and the sample wallpapers must
# be the ones the host draws. Then, in another fresh Debian 12, the pair is
# installed without Recommends and the installed program started once, as a
# user with no settings, on an Xvfb with openbox: it must put a sample
# wallpaper on the root window, draw its Japanese captions and save that
# folder when closed; and the package's autopkgtest runs there.
# Needs root (debootstrap, chroot) and Debian's mirror (MIRROR=URL for another).
# The debootstrapped system is kept in build-package/ for the next run.
# JOBS=N limits the build's parallelism. Out: the packages in dist/.
# Usage: scripts/check_package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mirror=${MIRROR:-http://deb.debian.org/debian}
./scripts/deps.sh packagecheck
cache=$PWD/build-package
dist=$PWD/dist
mkdir -p "$cache"
rm -f "$dist"/tapisto*
./scripts/package.sh --source "$dist"
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
dsc=$dist/tapisto_$version.dsc
jobs=${JOBS:-$(nproc)}; [ "$jobs" -gt 8 ] && jobs=8

roots=()
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  for r in "${roots[@]}"; do rm -rf --one-file-system "$r"; done
}
trap cleanup EXIT

base=$cache/bookworm-minbase.tar
if [ ! -f "$base" ]; then
  echo "== debootstrap bookworm (minbase) from $mirror"
  tmp=$(mktemp -d /var/tmp/tapisto-chroot-XXXXXX)
  roots+=("$tmp")
  debootstrap --variant=minbase bookworm "$tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { cat "$cache/debootstrap.log"; exit 1; }
  tar -C "$tmp" -cf "$base.part" . && mv "$base.part" "$base"
fi

# A fresh system from that tarball, ready for apt; its path in $root.
new_root() {
  root=$(mktemp -d /var/tmp/tapisto-chroot-XXXXXX)
  roots+=("$root")
  tar -C "$root" -xf "$base"
  chmod 755 "$root"  # the new system's /, which its users must reach
  local fs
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
  install -d -m 1777 "$root/tmp/.X11-unix"
  inside apt-get update -qq
}
inside() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
# As a normal user of the chroot, in its home.
as_user() {
  local user=$1; shift
  chroot --userspec="$user:$user" "$root" env -i PATH=/usr/bin:/bin HOME="/home/$user" LANG=C.UTF-8 "$@"
}

echo "== build in a clean Debian 12: build-essential and the Build-Depends only"
new_root
inside apt-get install -y -qq --no-install-recommends build-essential >/dev/null
inside useradd --create-home builder
cp "$dsc" "$dist"/*.tar.* "$root/home/builder/"
chroot "$root" chown -R builder:builder /home/builder
inside apt-get build-dep -y -qq --no-install-recommends "/home/builder/${dsc##*/}" >/dev/null
as_user builder dpkg-source -x "/home/builder/${dsc##*/}" "/home/builder/tapisto-$upstream" >/dev/null
as_user builder sh -c "cd /home/builder/tapisto-$upstream && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -b -us -uc"
cp "$root"/home/builder/*.deb "$root"/home/builder/*.buildinfo "$root"/home/builder/*.changes "$dist"/
program=$dist/tapisto_${version}_$arch.deb
data=$dist/tapisto-data_${version}_all.deb
changes=$dist/tapisto_${version}_$arch.changes

# lintian, pedantic and experimental tags included, on the source and both
# binary packages: only what a first upload outside Debian must show. No ITP
# bug is closed yet, and upstream's release tags are not signed.
echo "== lintian --pedantic"
lintian --pedantic -E --fail-on error,warning,info,pedantic,experimental \
  --suppress-tags initial-upload-closes-no-bugs,debian-watch-does-not-check-openpgp-signature "$dsc" "$changes"

# The sample wallpapers are drawn at build time: the clean build must draw
# the ones the host does, whatever fonts the host has beyond Build-Depends.
echo "== the clean build's sample wallpapers are the host's"
./scripts/deps.sh build
cmake -S . -B "$cache/host" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$cache/host" --target samples >/dev/null
mkdir "$root/data" && dpkg-deb -x "$data" "$root/data"
for bmp in "$root"/data/usr/share/tapisto/wallpapers/*.bmp; do
  cmp "$bmp" "$cache/host/app/${bmp##*/}" || { echo "check_package: ${bmp##*/} differs from the host's" >&2; exit 1; }
done
ls "$root"/data/usr/share/tapisto/wallpapers

echo "== install the pair in a fresh Debian 12, without Recommends"
# The tests as the source package has them, not as the working tree does.
source_tree=$root/home/builder/tapisto-$upstream
new_root
mkdir -p "$root/tmp/debs" "$root/tmp/check"
cp "$program" "$data" "$root/tmp/debs/"
cp "$source_tree/tests/run_with_xvfb.sh" "$source_tree/tests/install/first_run_test.sh" "$root/tmp/check/"
inside apt-get install -y -qq --no-install-recommends "/tmp/debs/${program##*/}" "/tmp/debs/${data##*/}"
inside dpkg -s tapisto tapisto-data | grep -E '^(Package|Status|Version):'
# What the check itself needs: an X server, a window manager and its tools.
inside apt-get install -y -qq --no-install-recommends xvfb xauth openbox x11-utils x11-apps wmctrl >/dev/null

echo "== first run as a new user"
inside useradd --create-home tester
as_user tester /tmp/check/run_with_xvfb.sh --wm /tmp/check/first_run_test.sh /usr

echo "== autopkgtest, in the same system"
inside apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null
mkdir -p "$root/tmp/src"
cp "$dsc" "$dist"/*.tar.* "$root/tmp/src/"
inside autopkgtest "/tmp/src/${dsc##*/}" "/tmp/debs/${program##*/}" "/tmp/debs/${data##*/}" -- null
echo "== the package builds in a clean Debian 12, installs without Recommends, and its first run and autopkgtest pass"
