#!/usr/bin/env bash
# zol --help and zol --version: they answer at once without reading standard
# input, touch no file, and exit 0; other option groups stay as they are.
#
# Arguments: the zol program, the project version.
set -euo pipefail
zol=$1 version=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'begin x:=1 end.\r\n' >FOO.PAS
cp FOO.PAS original

"$zol" >"$work/no-arguments" || fail "zol without arguments exited $?"

# Standard input is a FIFO that this script holds open for writing: a run
# that read it would wait until the timeout.
mkfifo waiting
exec 3<>waiting
status=0
timeout 10 "$zol" --help FOO >help <waiting || status=$?
[ $status -eq 0 ] || fail "zol --help FOO exited $status"
cmp -s help no-arguments || fail "zol --help does not show the help screen"
timeout 10 "$zol" -m --help <waiting >help2 || fail "zol -m --help exited $?"
cmp -s help2 no-arguments || fail "zol -m --help does not show the help screen"

status=0
timeout 10 "$zol" --version FOO >version <waiting || status=$?
[ $status -eq 0 ] || fail "zol --version FOO exited $status"
[ "$(cat version)" = "zol $version"$'\r' ] || fail "zol --version printed: $(cat -A version)"

exec 3>&-

cmp -s FOO.PAS original || fail "FOO.PAS changed"
[ ! -e FOO.BAK ] || fail "a backup was made"

# As one of the two words after -s, --help is the replacement like any
# other word: the run formats standard input.
printf 'x:=y;\r\n' | "$zol" -s x --help -io >substituted || fail "zol -s x --help exited $?"
grep -q -- '--help := y;' substituted || fail "zol -s x --help gave: $(cat -A substituted)"
echo "help and version: ok"
