#!/usr/bin/env bash
# The run command. Until the application exists this builds everything in RelWithDebInfo
# and runs the benchmark suite; extra arguments go to the benchmark binary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release
exec build/release/bench/velmarin_bench "$@"
