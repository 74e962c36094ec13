#!/bin/bash
# SPDX-License-Identifier: MIT
# Compiles core/ and ui/ with mingw-w64 for Windows: they are plain C++ over
# platform/'s plain folders, so they must build there unchanged. Every
# header of those layers and of those folders is also compiled with
# <windows.h> included before it and after it, so no name of ours is one of
# its macros.
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
command -v "$cxx" >/dev/null || cxx=x86_64-w64-mingw32-g++
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -Wall -Wextra -Werror -I. -DWIN32_LEAN_AND_MEAN -DNOMINMAX)

mapfile -t sources < <(find core ui -name '*.cpp' | sort; echo platform/common/numbered_error.cpp)
mapfile -t headers < <(find core ui platform/services platform/toolkit platform/lists platform/common -name '*.h' | sort)

compile_source() {
  "$cxx" "${flags[@]}" -c "$1" -o "$out/$2.o" || { echo "mingw_check: $1 does not build for Windows" >&2; return 1; }
}

check_header() {
  printf '#include <windows.h>\n#include "%s"\n' "$1" > "$out/before$2.cpp"
  printf '#include "%s"\n#include <windows.h>\n' "$1" > "$out/after$2.cpp"
  for order in before after; do
    "$cxx" "${flags[@]}" -fsyntax-only "$out/$order$2.cpp" ||
      { echo "mingw_check: $1 with <windows.h> $order it" >&2; return 1; }
  done
}

# Eight at a time.
status=0
pids=()
run() {
  "$@" &
  pids+=($!)
  if [ ${#pids[@]} -ge 8 ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
}
n=0
for src in "${sources[@]}"; do run compile_source "$src" $((n++)); done
for h in "${headers[@]}"; do run check_header "$h" $((n++)); done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ $status -eq 0 ] || exit 1
echo "mingw_check: ${#sources[@]} sources of core/ and ui/ and ${#headers[@]} headers build for Windows"
