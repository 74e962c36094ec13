#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine in a wine prefix made for this run and
# removed afterwards, so no test sees the user's own prefix or another test's.
# Usage: run_with_wine.sh [--display] [--exec] program.exe args...
#   --display: wine's X11 driver on $DISPLAY; otherwise wine's null display
#              driver, which creates windows and controls with no X server.
#   --exec:    runs a Linux command in that prefix instead (a test script),
#              with $WINE and $WINESERVER naming wine's programs.
#   --no-font-links: takes away the Japanese font links and substitute the
#              template adds, leaving wine's own font set-up, as a fresh
#              prefix in a Western locale has it; sets TAPISTO_PLAIN_FONTS.
# A template prefix is made once (wineboot takes seconds) in
# $TAPISTO_WINE_TEMPLATE, default /tmp/tapisto-wine-template-$UID; each run
# copies it, sharing only the read-only system DLLs by hard link.
# Nothing a test does reaches the user's own files: wine runs with a HOME
# and XDG folders of the run's own, the prefix's Desktop, Documents and the
# like are folders inside the prefix (wineboot would link them to the home),
# and wine's menu builder, which copies shortcuts into the Linux menus, is
# off.
set -u
display=0
run_exec=0
plain_fonts=0
while [ $# -gt 0 ]; do
  case "$1" in
    --display) display=1; shift ;;
    --exec) run_exec=1; shift ;;
    --no-font-links) plain_fonts=1; shift ;;
    *) break ;;
  esac
done

wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -z "$wine" ] && wine=$(command -v wine || true)
if [ -z "$wine" ]; then
  echo "run_with_wine: wine is not installed (scripts/deps.sh windows)" >&2
  exit 1
fi
wineserver=$(command -v wineserver || true)
[ -z "$wineserver" ] && [ -x /usr/lib/wine/wineserver64 ] && wineserver=/usr/lib/wine/wineserver64
[ -z "$wineserver" ] && [ -x /usr/lib/wine/wineserver ] && wineserver=/usr/lib/wine/wineserver

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts; no menu entries from a test's shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEARCH

# private_home DIR: HOME and the XDG folders wine reads (the user folders'
# targets, the menus) in DIR.
private_home() {
  mkdir -p "$1/.config" "$1/.local/share" "$1/.cache" || return 1
  export HOME=$1 XDG_CONFIG_HOME=$1/.config XDG_DATA_HOME=$1/.local/share \
    XDG_CACHE_HOME=$1/.cache
  unset XDG_DATA_DIRS XDG_CONFIG_DIRS XDG_DESKTOP_DIR XDG_DOCUMENTS_DIR \
    XDG_DOWNLOAD_DIR XDG_MUSIC_DIR XDG_PICTURES_DIR XDG_VIDEOS_DIR XDG_TEMPLATES_DIR
}
# links_out PREFIX: prints the links under the prefix's user profiles whose
# targets lie outside the prefix.
links_out() {
  local root l t
  root=$(readlink -f "$1")
  find "$1/drive_c/users" -type l 2>/dev/null | while IFS= read -r l; do
    t=$(readlink -m "$l")
    case $t in "$root"/*) ;; *) printf '%s -> %s\n' "$l" "$t" ;; esac
  done
}

template=${TAPISTO_WINE_TEMPLATE:-/tmp/tapisto-wine-template-$(id -u)}
make_template() {
  local tmp
  tmp=$(mktemp -d "$template.XXXXXX") || return 1
  # (This runs in a subshell of its own: the HOME stays here.)
  private_home "$tmp.home" || return 1
  if ! env -u DISPLAY WINEPREFIX="$tmp" "$wine" wineboot -i >/dev/null 2>&1; then
    env WINEPREFIX="$tmp" "$wineserver" -k 2>/dev/null
    rm -rf "$tmp" "$tmp.home"
    return 1
  fi
  # Wineboot links Desktop, Documents, Music, ... to the home's folders:
  # folders of the prefix's own instead.
  local l
  find "$tmp/drive_c/users" -type l | while IFS= read -r l; do
    rm -f "$l" && mkdir -p "$l"
  done
  reg() { env WINEPREFIX="$tmp" "$wine" reg add "$@" /f >/dev/null 2>&1; }
  reg 'HKCU\Software\Wine\Drivers' /v Graphics /d null
  # Japanese text in the interface fonts, as Windows' own font linking gives
  # it: wine's fonts have no kana or kanji.
  local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
    reg "$link" /v "$face" /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP'
  done
  # A Japanese user's interface font, which wine does not have.
  reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v "MS UI Gothic" /d 'Noto Sans CJK JP'
  # Every Windows machine has Times New Roman; wine has none, and falls
  # back to a taller sans face that the labels' boxes cut. Liberation Serif
  # has its metrics.
  reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v "Times New Roman" /d 'Liberation Serif'
  env WINEPREFIX="$tmp" "$wineserver" -w
  rm -rf "$tmp.home"
  echo "$template_version" >"$tmp/tapisto-template"
  rm -rf "$template"
  mv -T "$tmp" "$template" 2>/dev/null || rm -rf "$tmp"
}
# Raised whenever make_template changes, so an older template is made anew.
template_version=6
(
  flock 9
  [ "$(cat "$template/tapisto-template" 2>/dev/null)" = "$template_version" ] || make_template
) 9>"$template.lock"
if [ ! -f "$template/system.reg" ]; then
  echo "run_with_wine: could not make a wine prefix in $template" >&2
  exit 1
fi

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tapisto-wine.XXXXXX")
cleanup() {
  env WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null
  rm -rf "$prefix" "$prefix.home"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Wine never writes its system DLLs: those are shared, everything else copied.
tar -C "$template" --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/syswow64 \
  -cf - . | tar -C "$prefix" -xf -
for d in drive_c/windows/system32 drive_c/windows/syswow64; do
  [ -d "$template/$d" ] && cp -al "$template/$d" "$prefix/$d"
done
out=$(links_out "$prefix")
if [ -n "$out" ]; then
  printf 'run_with_wine: the prefix links out of itself:\n%s\n' "$out" >&2
  exit 1
fi
private_home "$prefix.home" || exit 1
if [ $display = 1 ]; then
  sed -i '/^"Graphics"="null"$/d' "$prefix/user.reg"
else
  unset DISPLAY
fi

export WINEPREFIX=$prefix WINE=$wine WINESERVER=$wineserver
if [ $plain_fonts = 1 ]; then
  # The same values make_template sets, taken away again.
  sed -i -e '/^\[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\FontLink\\\\SystemLink\]/,/^$/{/^"\(Tahoma\|MS Shell Dlg\|MS Shell Dlg 2\|Microsoft Sans Serif\|Segoe UI\)"=/d}' \
         -e '/^\[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\FontSubstitutes\]/,/^$/{/^"MS UI Gothic"=/d}' \
         "$prefix/system.reg"
  export TAPISTO_PLAIN_FONTS=1
fi
if [ $run_exec = 1 ]; then
  "$@"
else
  "$wine" "$@"
fi
rc=$?
exit $rc
