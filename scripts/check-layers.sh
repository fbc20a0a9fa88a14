#!/usr/bin/env bash
# Who may include whom. Each line of the table below names a folder, its layer and the folders
# its code may include (besides its own). The most specific folder that holds a file rules it.
# A folder may only allow folders of its own layer or lower, and only platform/, tests and
# test support may include standin/. Test code (tests/, testing/, fuzz/ folders) may also
# include the test support (testing/ folders) of what its folder may include, and standin/.
#
#   bash scripts/check-layers.sh [ROOT]     # checks the tree at ROOT (default: this tree)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

# folder | layer | may include
rules='
base                     | 0 |
base/record              | 1 | base
base/testing             | 1 | base
third_party              | 0 |
platform                 | 1 | base standin
standin                  | 1 | base platform
stores/database          | 2 | base third_party
stores/sql               | 3 | base stores/database
stores/devices           | 4 | base stores/database stores/sql
stores/collections       | 4 | base stores/database stores/sql
stores/patterns          | 5 | base stores/database stores/sql stores/collections
transfer                 | 4 | base stores/database stores/sql
relay                    | 2 | base
connectivity/conn-core   | 5 | base stores/devices
connectivity/conn-grpc   | 6 | base connectivity/conn-core stores/devices
text                     | 2 | base
plugin/plugin-llm        | 2 | base
plugin/plugin-workflow-script-ts | 2 | base
plugin/core              | 2 | base third_party
plugin/codec             | 3 | base plugin/core
plugin/contracts         | 3 | base third_party plugin/core
plugin/declarations/network/address | 4 | base plugin/core plugin/contracts
plugin/declarations/network | 5 | base plugin/core plugin/contracts plugin/declarations/network/address
plugin/declarations      | 6 | base plugin/core plugin/contracts plugin/declarations/network
clipboard/fs             | 2 | base
clipboard/color          | 2 | base
clipboard/chromium-pickle | 2 | base
clipboard/uti            | 3 | base clipboard/fs clipboard/color
clipboard/clipboard_sys  | 4 | base third_party platform clipboard/fs clipboard/uti
clipboard/fuzz           | 6 | base platform clipboard
clipboard/clipboard      | 5 | base third_party platform clipboard/fs clipboard/uti clipboard/clipboard_sys
velmarin-kit/src/records     | 7 | base
velmarin-kit/src/utils       | 7 | base
velmarin-kit/src/sync        | 7 | base
velmarin-kit/src/network     | 7 | base
velmarin-kit/src/telemetry   | 7 | base
velmarin-kit/src/content     | 7 | base
velmarin-kit/src/file/bundle | 7 | base
velmarin-kit/src/file/bundle/storage | 11 | base third_party clipboard velmarin-kit/src/db velmarin-kit/src/file/bundle
velmarin-kit/src/file/pack   | 7 | base velmarin-kit/src/file/bundle
velmarin-kit/src/search      | 7 | base stores/database
velmarin-kit/src/templates   | 7 | base
velmarin-kit/src/db/error    | 7 | base stores/database
velmarin-kit/src/quick_input | 7 | base text
velmarin-kit/src/keychain    | 7 | base platform
velmarin-kit/src/history     | 8 | base velmarin-kit/src/file/bundle velmarin-kit/src/sync
velmarin-kit/src/error       | 8 | base velmarin-kit/src/keychain velmarin-kit/src/db/error velmarin-kit/src/file/bundle velmarin-kit/src/file/pack velmarin-kit/src/search velmarin-kit/src/templates
velmarin-kit/src/docs        | 8 | base velmarin-kit/src/records
velmarin-kit/src/mcp_tokens  | 9 | base velmarin-kit/src/error velmarin-kit/src/keychain
velmarin-kit/src/query       | 9 | base velmarin-kit/src/error
velmarin-kit/src/db          | 9 | base third_party stores/database stores/sql velmarin-kit/src/docs
velmarin-kit/src/file/bundle/forms | 10 | base third_party clipboard velmarin-kit/src/db
velmarin-kit/src/data_manager | 10 | base velmarin-kit/src/db
velmarin-kit/src/services   | 8 | base velmarin-kit/src/search
velmarin-kit/src/ffi        | 10 | base third_party clipboard velmarin-kit/src/error velmarin-kit/src/db velmarin-kit/src/docs velmarin-kit/src/services velmarin-kit/src/search velmarin-kit/src/sync velmarin-kit/src/templates
app                      | 10 | base transfer velmarin-kit app
bench                    | 12 | base third_party platform clipboard stores transfer text relay connectivity velmarin-kit app plugin
'

declare -a folders layers allows
while IFS='|' read -r folder layer allow; do
  folder=$(echo "$folder" | xargs)
  [ -z "$folder" ] && continue
  folders+=("$folder")
  layers+=("$(echo "$layer" | xargs)")
  allows+=("$(echo "$allow" | xargs)")
done <<<"$rules"

failures=0
fail() {
  echo "check-layers: $*" >&2
  failures=$((failures + 1))
}

# The index of the rule for a path: the longest folder that is a prefix of it.
rule_of() {
  local path=$1 best=-1 best_len=-1 i
  for i in "${!folders[@]}"; do
    local f=${folders[$i]}
    if [[ $path == "$f"/* && ${#f} -gt $best_len ]]; then
      best=$i
      best_len=${#f}
    fi
  done
  echo "$best"
}

# The table itself: nothing allows a higher layer.
for i in "${!folders[@]}"; do
  for a in ${allows[$i]}; do
    j=$(rule_of "$a/x")
    [ "$j" -lt 0 ] && continue
    if [ "${layers[$j]}" -gt "${layers[$i]}" ]; then
      fail "${folders[$i]} (layer ${layers[$i]}) allows $a (layer ${layers[$j]})"
    fi
  done
done

cd "$root"
while IFS= read -r file; do
  i=$(rule_of "$file")
  if [ "$i" -lt 0 ]; then
    fail "$file: its folder has no line in scripts/check-layers.sh"
    continue
  fi
  own=${folders[$i]}
  test_code=0
  [[ /$file == */tests/* || /$file == */testing/* || /$file == */fuzz/* ]] && test_code=1
  while IFS= read -r inc; do
    [[ $inc == */* ]] || continue
    if [[ $inc == standin/* && $own != standin && $own != platform && $test_code -eq 0 ]]; then
      fail "$file includes $inc: product code reaches the system through platform/"
      continue
    fi
    [[ $inc == "$own"/* ]] && continue
    [[ $test_code -eq 1 && $inc == standin/* ]] && continue
    ok=0
    for a in ${allows[$i]}; do
      if [[ $inc == "$a"/* ]]; then
        # Test support of another folder serves test code only.
        if [[ /$inc == */testing/* && $test_code -eq 0 ]]; then break; fi
        ok=1
        break
      fi
    done
    [ $ok -eq 1 ] || fail "$file includes $inc, which $own may not include"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -path ./build -prune -o -path ./.cache -prune -o -path ./.git -prune -o \
  -path ./third_party -prune -o \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' \) -print |
  sed 's|^\./||' | sort)

if [ $failures -gt 0 ]; then
  echo "check-layers: $failures violation(s)" >&2
  exit 1
fi
echo "check-layers: every include keeps to the layer rules"
