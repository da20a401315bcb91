#!/usr/bin/env bash
# The bash completion of zol and zol-check: option letters, directories and
# .pas files in any letter case, names with blanks, nothing for the two words
# after -s.
#
# Argument: the source folder.
set -euo pipefail
source=$1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir units "old units"
touch a.pas B.PAS c.Pas notes.txt "my prog.pas" units/io.pas

# shellcheck source=/dev/null
. "$source/completion/zol"
complete -p zol | grep -q -- '-F _zol zol$' || fail "zol has no completion"
complete -p zol-check | grep -q -- '-F _zol_check zol-check$' ||
  fail "zol-check has no completion"

# expect CANDIDATES WORD...: completes the last WORD of the command line
# WORD... (the command first) and compares the sorted candidates, one per
# line, with CANDIDATES.
expect() {
  local expected=$1 function=_zol
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  [ "$1" = zol-check ] && function=_zol_check
  COMPREPLY=()
  "$function"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | sed '/^$/d')
  [ "$got" = "$expected" ] ||
    fail "completing '$*': got [${got//$'\n'/, }], expected [${expected//$'\n'/, }]"
}

all=$'B.PAS\na.pas\nc.Pas\nmy prog.pas\nold units\nunits'
expect "$all" zol ""
expect "$all" zol -m ""
expect $'-b\n-i\n-m\n-o\n-p\n-s' zol -
expect "-s" zol -s
expect "my prog.pas" zol m
expect "my prog.pas" zol 'my\ p'
expect "my prog.pas" zol '"my'
expect "units/io.pas" zol units/
expect "old units" zol o
expect "" zol nothing
# The two substitution words are identifiers, also after a grouped -ms; the
# word after them is a file again.
expect "" zol -s ""
expect "" zol -s a ""
expect "" zol -ms a ""
expect "$all" zol -s a b ""
expect "--diff" zol-check --d
expect "--lf" zol-check --l
expect "" zol-check -s x ""
expect "$all" zol-check --diff ""

echo "bash completion: ok"
