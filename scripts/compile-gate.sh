#!/usr/bin/env bash
# Runs a compiler or linker command once one of a machine-wide number of slots is free, so
# that several builds at once (or one very parallel build) never exhaust memory: sanitizer
# builds of our heavier files take about a gigabyte each.
set -u
# ccache keys hold paths relative to the source root, so that a fresh clone in another folder
# (as CI builds) reuses what an earlier build of the same sources compiled.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
slots=${VELMARIN_COMPILE_SLOTS:-}
if [ -z "$slots" ]; then
  cores=$(nproc)
  mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
  slots=$(( mem_gb / 2 ))
  [ "$slots" -gt "$cores" ] && slots=$cores
  [ "$slots" -lt 1 ] && slots=1
fi
dir="${TMPDIR:-/tmp}/velmarin-compile-slots"
mkdir -p "$dir"
for ((i = 1; i <= slots; i++)); do
  exec {fd}>"$dir/$i"
  if flock -n "$fd"; then
    "$@"
    exit $?
  fi
  exec {fd}>&-
done
# All busy: wait on one slot without spinning.
exec {fd}>"$dir/$(( RANDOM % slots + 1 ))"
flock "$fd"
"$@"
