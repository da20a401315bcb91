#!/usr/bin/env bash
# Checks that every source file includes only what its floor may:
#
#   floor 0  base
#   floor 1  io, dictionary      (side by side: neither includes the other)
#   floor 2  formatter, layout  (side by side: neither includes the other)
#   floor 3  engine
#   floor 4  frontend
#   floor 5  zol, zolfmt, zol-lsp (the programs: none includes another), and
#            web (the playground's binding, at the top of the tree)
#
# A file in src/F may include headers of F itself and of the floors below
# F's. The public header zol/zol.h (include/zol) may be included anywhere;
# it includes nothing of the project. A unit test may also include the
# shared test support ("support/..."). A header name that is both public
# (include/zol/X) and a program's (src/zol/X) is refused, since one include
# line could not tell them apart.
#
#   check_floors.sh SOURCE_DIR
# Prints each violation as FILE:LINE: and exits 1 when there is any.
set -u
root=${1:?usage: check_floors.sh SOURCE_DIR}

floor_of() {
  case "$1" in
    base) echo 0 ;;
    io | dictionary) echo 1 ;;
    formatter | layout) echo 2 ;;
    engine) echo 3 ;;
    frontend) echo 4 ;;
    zol | zolfmt | zol-lsp | web) echo 5 ;;
    *) echo -1 ;;
  esac
}

status=0
complain() {
  echo "$1"
  status=1
}

for dir in "$root"/src/*/ "$root"/web/; do
  [ -d "$dir" ] || continue
  folder=$(basename "$dir")
  place=src/$folder
  [ "$folder" = web ] && place=web
  own=$(floor_of "$folder")
  if [ "$own" -lt 0 ]; then
    complain "$place: a folder on no floor (add it to tests/layout/check_floors.sh)"
    continue
  fi
  for file in "$dir"*.h "$dir"*.cpp; do
    [ -e "$file" ] || continue
    name=$place/$(basename "$file")
    while IFS=: read -r line text; do
      header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
      target=${header%%/*}
      [ "$target" = "$header" ] && target=$folder  # a header of the same folder
      if [ "$target" = zol ] && [ -e "$root/include/zol/${header#zol/}" ]; then
        continue  # the public face
      fi
      if [ "$target" = support ] && [[ "$name" == *_test.cpp ]]; then
        continue
      fi
      theirs=$(floor_of "$target")
      if [ "$target" = "$folder" ]; then
        continue
      elif [ "$theirs" -lt 0 ]; then
        complain "$name:$line: includes \"$header\", which is in no floor"
      elif [ "$theirs" -ge "$own" ]; then
        complain "$name:$line: includes \"$header\" (floor $theirs) from floor $own"
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done
done

for file in "$root"/include/zol/*.h; do
  [ -e "$file" ] || continue
  base=$(basename "$file")
  if grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" >/dev/null; then
    complain "include/zol/$base: the public face includes a project header"
  fi
  if [ -e "$root/src/zol/$base" ]; then
    complain "include/zol/$base and src/zol/$base share a name"
  fi
done

exit "$status"
