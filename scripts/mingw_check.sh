#!/bin/bash
# Compiles core/ and ui/ with mingw-w64 for Windows: they are plain C++ over
# the interfaces of platform/, so they must build there unchanged. Every
# header of those layers and of the interfaces is also compiled with
# <windows.h> included before it and after it, so no name of ours is one of
# its macros.
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
command -v "$cxx" >/dev/null || cxx=x86_64-w64-mingw32-g++
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -Wall -Wextra -Werror -I. -DWIN32_LEAN_AND_MEAN -DNOMINMAX)

mapfile -t sources < <(find core ui -name '*.cpp' | sort; echo platform/numbered_error.cpp)
mapfile -t headers < <(find core ui platform/toolkit -name '*.h' | sort; ls platform/*.h)

pids=()
n=0
for src in "${sources[@]}"; do
  "$cxx" "${flags[@]}" -c "$src" -o "$out/$n.o" &
  pids+=($!)
  n=$((n + 1))
  if [ ${#pids[@]} -ge 8 ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ $status -eq 0 ] || { echo "mingw_check: core/ or ui/ does not build for Windows" >&2; exit 1; }

for h in "${headers[@]}"; do
  printf '#include <windows.h>\n#include "%s"\n' "$h" > "$out/before.cpp"
  printf '#include "%s"\n#include <windows.h>\n' "$h" > "$out/after.cpp"
  for order in before after; do
    "$cxx" "${flags[@]}" -fsyntax-only "$out/$order.cpp" ||
      { echo "mingw_check: $h with <windows.h> $order it" >&2; exit 1; }
  done
done
echo "mingw_check: ${#sources[@]} sources of core/ and ui/ and ${#headers[@]} headers build for Windows"
