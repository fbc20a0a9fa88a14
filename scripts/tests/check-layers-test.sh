#!/usr/bin/env bash
# The layer check refuses what it should and passes what it should, on small trees made here.
set -uo pipefail
script="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect <pass|fail> <name> <file> <include>...: a tree of one file with those includes.
expect() {
  local want=$1 name=$2 file=$3
  shift 3
  local tree="$work/$name"
  mkdir -p "$tree/$(dirname "$file")"
  : >"$tree/$file"
  for inc in "$@"; do echo "#include \"$inc\"" >>"$tree/$file"; done
  echo '#include <vector>' >>"$tree/$file"
  if bash "$script" "$tree" >"$work/$name.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED $name: wanted $want, got $got"
    cat "$work/$name.out"
    failed=$((failed + 1))
  fi
}

expect pass own-folder        stores/sql/select.cpp      stores/sql/select.hpp base/expected.hpp
expect fail lower-includes-up base/expected.hpp          stores/sql/sql.hpp
expect fail sideways          stores/devices/x.cpp       transfer/sync_items/store.hpp
expect fail product-standin   velmarin-kit/src/db/x.cpp  standin/testing.hpp
expect pass test-standin      velmarin-kit/src/db/tests/x_test.cpp standin/testing.hpp
expect pass platform-standin  platform/credentials.cpp   standin/testing.hpp
expect fail product-testing   velmarin-kit/src/db/x.cpp  stores/database/testing/database_fixture.hpp
expect pass test-testing      velmarin-kit/src/db/tests/x_test.cpp stores/database/testing/database_fixture.hpp
expect fail module-sideways   velmarin-kit/src/docs/x.cpp velmarin-kit/src/db/handle/clip_database.hpp
expect fail unknown-folder    nowhere/x.cpp              base/expected.hpp

if [ $failed -gt 0 ]; then
  echo "$failed case(s) failed"
  exit 1
fi
echo "check-layers cases passed"
