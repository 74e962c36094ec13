#!/bin/bash
# SPDX-License-Identifier: MIT
# The built program as XFCE's, on this test's own X server, with no bus
# address in its environment and none in its runtime folder: the session
# bus is one that dbus-launch --autolaunch announced on the display. The
# program finds it there, xfconfd (started by that bus) gets the wallpaper,
# and no other bus is launched.
# Usage: announced_bus_test.sh TAPISTO
set -u
exe=$1
work=$(mktemp -d)
mark=tapisto-announced-bus-$$-$RANDOM
. "$(dirname "$0")/../../marked_processes.sh"
machine=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id 2>/dev/null)
[ -n "$machine" ] || { echo "SKIP: no machine id"; exit 0; }
command -v xfconf-query >/dev/null || { echo "SKIP: xfconf is not installed"; exit 0; }
mkdir -m 700 "$work/run" "$work/home"
export TAPISTO_TEST_MARK=$mark HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config \
  XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
unset DBUS_SESSION_BUS_ADDRESS
eval "$(dbus-launch --autolaunch="$machine" --sh-syntax --close-stderr)" || { echo "FAIL: dbus-launch"; exit 1; }
bus=$DBUS_SESSION_BUS_ADDRESS
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID DBUS_SESSION_BUS_WINDOWID
buses() { ours | grep -c ' dbus-daemon$'; }
before=$(buses)

XDG_CURRENT_DESKTOP=XFCE QT_QPA_PLATFORM=xcb "$exe" 2>"$work/err" &
pid=$!
failed=0
kept() { DBUS_SESSION_BUS_ADDRESS=$bus xfconf-query -c xfce4-desktop -l 2>/dev/null | grep -q '/last-image$'; }
for _ in $(seq 200); do kept && break; sleep 0.05; done
kept || { failed=1; echo "FAIL: xfconfd on the announced bus got no wallpaper"; cat "$work/err"; }
[ "$(buses)" = "$before" ] || { failed=1; echo "FAIL: another bus was launched:"; ours; }
kill -TERM "$pid" 2>/dev/null
wait "$pid"; rc=$?; pid=
[ $rc = 0 ] || { failed=1; echo "FAIL: exit status $rc"; cat "$work/err"; }
[ $failed = 0 ] && echo "the bus announced on the display got the wallpaper: $(DBUS_SESSION_BUS_ADDRESS=$bus xfconf-query -c xfce4-desktop -l)"
exit $failed
