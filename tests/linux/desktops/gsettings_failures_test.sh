#!/bin/bash
# SPDX-License-Identifier: MIT
# The built program as GNOME's, on this test's own X server, where GSettings
# cannot take the wallpaper: no schemas, compiled schemas that are garbage, a
# picture-uri that holds no string, GIO's memory back end, a libgio that
# cannot be loaded, and dconf with no reachable bus (its write is queued and
# taken back). Each start says so in one line on standard error (dconf adds
# its own warnings, which the program cannot fold in), and still runs and
# ends normally.
# Usage: gsettings_failures_test.sh TAPISTO
set -u
exe=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/empty" "$work/corrupt/glib-2.0/schemas" "$work/typed/glib-2.0/schemas" "$work/badgio"
head -c 4096 /dev/urandom >"$work/corrupt/glib-2.0/schemas/gschemas.compiled"
cat >"$work/typed/glib-2.0/schemas/org.gnome.desktop.background.gschema.xml" <<'XML'
<schemalist>
  <schema id="org.gnome.desktop.background" path="/org/gnome/desktop/background/">
    <key name="picture-uri" type="i"><default>0</default></key>
  </schema>
</schemalist>
XML
glib-compile-schemas "$work/typed/glib-2.0/schemas" || { echo "FAIL: glib-compile-schemas"; exit 1; }
echo "not a library" >"$work/badgio/libgio-2.0.so.0"

# name|reason (an extended regular expression)|environment
cases=(
  "no schemas|schema org.gnome.desktop.background is not installed|XDG_DATA_DIRS=$work/empty"
  "corrupt schemas|schema org.gnome.desktop.background is not installed|XDG_DATA_DIRS=$work/corrupt"
  "another type|key picture-uri of org.gnome.desktop.background does not hold a string|XDG_DATA_DIRS=$work/typed"
  "memory back end|kept in memory only|GSETTINGS_BACKEND=memory"
  "no libgio|GIO cannot be loaded|LD_LIBRARY_PATH=$work/badgio"
  "no reachable bus|did not keep the change|DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus"
)
line='^tapisto: cannot set the wallpaper through GSettings: '
for i in "${!cases[@]}"; do
  IFS='|' read -r _ _ setting <<<"${cases[$i]}"
  mkdir -m 700 "$work/$i" "$work/$i/run"
  env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/$i" XDG_RUNTIME_DIR="$work/$i/run" \
    XDG_CONFIG_HOME="$work/$i/config" XDG_DATA_HOME="$work/$i/data" XDG_CURRENT_DESKTOP=GNOME \
    GSETTINGS_BACKEND=dconf QT_QPA_PLATFORM=xcb "$setting" "$exe" 2>"$work/$i/err" &
  pids[$i]=$!
done

failed=0
for i in "${!cases[@]}"; do
  IFS='|' read -r name reason _ <<<"${cases[$i]}"
  # The start-up's change is made once the window is up, within 2 s.
  for _ in $(seq 200); do grep -q "$line" "$work/$i/err" && break; sleep 0.05; done
  kill -TERM "${pids[$i]}" 2>/dev/null
  wait "${pids[$i]}"; rc=$?
  said=$(grep -v -e '^$' -e 'dconf-WARNING' "$work/$i/err" | grep -c .)
  if [ $rc != 0 ] || [ "$said" != 1 ] || ! grep -Eq "$line.*$reason" "$work/$i/err"; then
    failed=1
    echo "FAIL: $name: exit status $rc, $said lines of its own on stderr, not one saying '$reason':"
    cat "$work/$i/err"
  else
    echo "$name: $(cat "$work/$i/err")"
  fi
done
exit $failed
