#!/bin/bash
# SPDX-License-Identifier: MIT
# Where the start goes and what the memory is, on a private Xvfb with openbox
# at 1920 x 1080 (the setting of app_bench.sh):
#  - a timestamped trace (strace -tt) of the files the program opens and the
#    X connections it makes, from exec to the opening of the first
#    wallpaper, grouped by kind, with the time each kind first and last
#    appears;
#  - a CPU profile of the start (perf), top symbols by library;
#  - the resident memory after the first change, by mapping (smaps), beside
#    the bare Qt window's.
# Usage: bench/start_profile.sh [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$here/../build
bench_move_to_xvfb --wm --screen 1920x1080x24 -- "$@"
out=${1:-$(mktemp -d)}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pics"
cp "$build/app/Tapisto-sea.bmp" "$work/pics/one.bmp"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Tapisto]\nPathName=%s\nMode_Flag=0\n' "$work/pics" >"$XDG_CONFIG_HOME/KWZ.ini"

# 1. The trace, until the picture is opened.
strace --seccomp-bpf -f -tt -e trace=execve,openat,connect -o "$out/trace.txt" "$build/app/tapisto" &
st=$!
for _ in $(seq 300); do
  grep -q 'one.bmp' "$out/trace.txt" 2>/dev/null && break
  sleep 0.02
done
sleep 0.3
kill $st 2>/dev/null || true
pkill -P $st 2>/dev/null || true
wait $st 2>/dev/null || true
python3 - "$out/trace.txt" <<'PY'
import re, sys
lines = open(sys.argv[1]).read().splitlines()
def t(line):
    h, m, s = line.split()[1].split(':')
    return int(h) * 3600 + int(m) * 60 + float(s)
t0 = t(lines[0])
kinds = [("Qt and system libraries", r'\.so'), ("fontconfig configuration and cache", r'fontconfig|fonts\.conf|\.cache-\d'),
         ("font files", r'\.(ttf|ttc|otf|pfb|pcf)'), ("Qt plugins", r'plugins/'), ("X connection", r'connect\(.*X11|\.X11-unix'),
         ("settings", r'KWZ'), ("icons and themes", r'icons|themes'), ("locale", r'locale|gconv'), ("the picture", r'one\.bmp')]
seen = {}
end = None
for line in lines:
    if 'ENOENT' in line:
        continue
    for name, rx in kinds:
        if re.search(rx, line):
            s = seen.setdefault(name, [t(line) - t0, 0, 0])
            s[1] = t(line) - t0
            s[2] += 1
            break
    if 'one.bmp' in line and end is None:
        end = t(line) - t0
print("start to opening the first wallpaper: %.1f ms" % (1000 * (end or 0)))
for name, (first, last, n) in sorted(seen.items(), key=lambda kv: kv[1][0]):
    print("  %-36s %4d opens, %7.1f .. %7.1f ms" % (name, n, 1000 * first, 1000 * last))
PY

# 2. CPU profile of the start (the first second).
if command -v perf >/dev/null; then
  perf record -q -g -F 20000 -o "$out/perf.data" -- timeout 1 "$build/app/tapisto" >/dev/null 2>&1 || true
  perf report -i "$out/perf.data" --no-children -g none --sort dso -q --stdio 2>/dev/null | head -15 > "$out/perf-dso.txt" || true
  echo "CPU of the first second by library (perf):"
  sed 's/^/  /' "$out/perf-dso.txt"
fi

# 3. Memory after the first change, by mapping.
"$build/app/tapisto" &
app=$!
"$build/bench/bare_window" &
bare=$!
sleep 3
smaps() {
  awk -v pid="$2" '
    /^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "") ? "[anonymous]" : $6; for (i = 7; i <= NF; ++i) name = name " " $i
                             if (name ~ /\.so/) { n = split(name, p, "/"); name = "lib " p[n] } }
    /^Rss:/ { rss[name] += $2 }
    END { for (n in rss) if (rss[n] >= 256) printf "%8d kB  %s\n", rss[n], n }' "/proc/$2/smaps" | sort -rn > "$out/$1-smaps.txt"
  echo "$1: VmHWM $(awk '/VmHWM/ {print $2}' /proc/$2/status) kB, VmRSS $(awk '/VmRSS/ {print $2}' /proc/$2/status) kB; largest mappings:"
  head -14 "$out/$1-smaps.txt" | sed 's/^/  /'
}
smaps tapisto $app
smaps bare $bare
kill $app $bare
wait $app $bare 2>/dev/null || true
echo "full output in $out"
