#!/usr/bin/env bash
# The run command. Until the application exists this builds everything in RelWithDebInfo
# and runs every benchmark program; extra arguments go to each of them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release
for program in build/release/bench/*_bench; do
  [ -x "$program" ] || continue
  echo "== ${program##*/}"
  "$program" "$@"
done
