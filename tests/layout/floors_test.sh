#!/usr/bin/env bash
# The floor check passes on the source tree and catches what it is for: an
# include above the floor, one beside it, and one from no floor at all.
set -eu
check=$(dirname "$0")/check_floors.sh
root=$1

bash "$check" "$root"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/include/zol" "$scratch/src/base" "$scratch/src/io" "$scratch/src/engine"
echo 'struct Options {};' >"$scratch/include/zol/zol.h"
printf '#include "zol/zol.h"\n#include "base/a.h"\n' >"$scratch/src/io/ok.h"
printf '#include "engine/engine.h"\n' >"$scratch/src/base/up.h"
printf '#include "dictionary/d.h"\n' >"$scratch/src/io/beside.cpp"
printf '#include "tools/t.h"\n' >"$scratch/src/engine/nowhere.cpp"
if out=$(bash "$check" "$scratch"); then
  echo "a tree with bad includes passed the check" >&2
  exit 1
fi
for expected in 'src/base/up.h:1:' 'src/io/beside.cpp:1:' 'src/engine/nowhere.cpp:1:'; do
  grep -qF "$expected" <<<"$out" || { echo "not reported: $expected" >&2; echo "$out" >&2; exit 1; }
done
if grep -qF 'ok.h' <<<"$out"; then
  echo "a sound include was reported: $out" >&2
  exit 1
fi
echo "floors: ok"
