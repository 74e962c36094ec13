#!/bin/bash
# SPDX-License-Identifier: MIT
# No test under wine reaches the user's own files: run_with_wine.sh gives
# wine a HOME and XDG folders of the run's own, the prefix's user folders
# (Desktop, Documents, ...) are folders inside it rather than links to the
# home, and wine's menu builder is off. The test plays the user with a home
# of its own, with the folders wine would link to, and wants it unchanged
# after writing to the Windows desktop and documents.
# Usage: isolation_test.sh RUN_WITH_WINE
set -u
if [ "${1:-}" = --inside ]; then
  status=0
  bad() { echo "FAIL: $*" >&2; status=1; }
  [ "$HOME" != "$USER_HOME" ] || bad "wine runs with the user's HOME"
  case $HOME in "$USER_HOME"/*) bad "wine's HOME $HOME lies in the user's" ;; esac
  for v in XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME; do
    case ${!v:-} in "$HOME"/*) ;; *) bad "$v=${!v:-} is not under the private HOME" ;; esac
  done
  case ";$WINEDLLOVERRIDES;" in
    *";winemenubuilder.exe=d;"*) ;;
    *) bad "wine's menu builder is on (WINEDLLOVERRIDES=$WINEDLLOVERRIDES)" ;;
  esac
  for p in "$TAPISTO_WINE_TEMPLATE" "$WINEPREFIX"; do
    root=$(readlink -f "$p")
    n=0
    while IFS= read -r l; do
      n=$((n + 1))
      t=$(readlink -m "$l")
      case $t in "$root"/*) ;; *) bad "$l links out of the prefix, to $t" ;; esac
    done < <(find "$p/drive_c/users" -type l)
    [ -d "$p/drive_c/users" ] || bad "$p has no user profiles"
  done
  user=$("$WINE" cmd /c 'echo %USERNAME%' | tr -d '\r')
  profile=$WINEPREFIX/drive_c/users/$user
  for d in Desktop Documents Music Pictures Videos Downloads; do
    [ -d "$profile/$d" ] && [ ! -L "$profile/$d" ] || bad "$d is not a folder of the prefix"
  done
  for d in Desktop Documents; do
    "$WINE" cmd /c "echo x>%USERPROFILE%\\$d\\tapisto-probe.txt" >/dev/null 2>&1
    [ -f "$profile/$d/tapisto-probe.txt" ] || bad "the file written to $d is not in the prefix"
  done
  exit $status
fi

wrapper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/user
mkdir -p "$home/Desktop" "$home/Documents" "$home/Music" "$home/Pictures" \
  "$home/Videos" "$home/Downloads" "$home/Templates" "$home/.config" "$home/.local/share"
cat >"$home/.config/user-dirs.dirs" <<'DIRS'
XDG_DESKTOP_DIR="$HOME/Desktop"
XDG_DOCUMENTS_DIR="$HOME/Documents"
DIRS
before=$(cd "$home" && find . -printf '%p %y %s %T@\n' | sort)
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share USER_HOME=$home \
  "$wrapper" --exec "$0" --inside
rc=$?
after=$(cd "$home" && find . -printf '%p %y %s %T@\n' | sort)
if [ "$before" != "$after" ]; then
  echo "FAIL: the user's home changed:" >&2
  diff <(echo "$before") <(echo "$after") >&2
  rc=1
fi
[ $rc = 0 ] && echo "ok: the wine run kept to its own prefix and home"
exit $rc
