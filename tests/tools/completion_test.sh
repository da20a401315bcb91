#!/usr/bin/env bash
# The bash completion of zol, zol-check and zolfmt: option letters, directories and
# Pascal files (.pas .pp .inc .lpr .dpr) in any letter case, names with
# blanks, ~ and $VARIABLE expanded, nothing for the two words after -s; all
# of it once on its own and once with the bash-completion package loaded.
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
touch a.pas B.PAS c.Pas notes.txt "my prog.pas" units/io.pas units/x.pp units/Y.INC \
  units/z.lpr units/w.Dpr units/v.pasx
mkdir -p home/src
touch home/src/main.lpr home/src/readme

# shellcheck source=/dev/null
. "$source/completion/zol"
complete -p zol | grep -q -- '-F _zol zol$' || fail "zol has no completion"
complete -p zol-check | grep -q -- '-F _zol_check zol-check$' ||
  fail "zol-check has no completion"
complete -p zolfmt | grep -q -- '-F _zolfmt zolfmt$' || fail "zolfmt has no completion"
complete -p zol-lsp | grep -q -- '-F _zol_lsp zol-lsp$' || fail "zol-lsp has no completion"

# expect CANDIDATES WORD...: completes the last WORD of the command line
# WORD... (the command first) and compares the sorted candidates, one per
# line, with CANDIDATES.
expect() {
  local expected=$1 function=_zol
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  [ "$1" = zol-check ] && function=_zol_check
  [ "$1" = zolfmt ] && function=_zolfmt
  [ "$1" = zol-lsp ] && function=_zol_lsp
  COMPREPLY=()
  "$function" || true  # bash ignores what a completion function returns
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | sed '/^$/d')
  [ "$got" = "$expected" ] ||
    fail "completing '$*': got [${got//$'\n'/, }], expected [${expected//$'\n'/, }]"
}

run_cases() {
  all=$'B.PAS\na.pas\nc.Pas\nhome\nmy prog.pas\nold units\nunits'
  expect "$all" zol ""
  expect "$all" zol -m ""
  expect $'--help\n--version\n-b\n-i\n-m\n-o\n-p\n-s' zol -
  expect $'--help\n--version' zol --
  expect "--version" zol-check --v
  expect $'--help\n--list-settings\n--stdio\n--version' zol-lsp --
  expect $'--help\n--list-settings\n--stdio\n--version' zol-lsp ""
  expect "-s" zol -s
  expect "my prog.pas" zol m
  expect "my prog.pas" zol 'my\ p'
  expect "my prog.pas" zol '"my'
  expect $'units/Y.INC\nunits/io.pas\nunits/w.Dpr\nunits/x.pp\nunits/z.lpr' zol units/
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
  expect "$all" zolfmt ""
  expect "$all" zolfmt -l ""
  expect $'units/Y.INC\nunits/io.pas\nunits/w.Dpr\nunits/x.pp\nunits/z.lpr' zolfmt units/
  expect $'--dialect=fpc\n--dialect=tp\n--diff\n--drop-brace-comments\n--drop-paren-comments' \
    zolfmt --d
  expect $'fpc\ntp' zolfmt --dialect ""
  expect $'fpc\ntp' zolfmt --dialect = ""
  expect "tp" zolfmt -l --dialect = t
  expect "lf" zolfmt --line-ends l
  expect $'auto\ncrlf\nlf' zolfmt --line-ends =
  expect $'classic\nobject-pascal' zolfmt --style ""
  expect "object-pascal" zolfmt --style = o
  expect "upper" zolfmt --keyword-case u
  expect "4" zolfmt --indent 4
  expect $'--style=classic\n--style=object-pascal' zolfmt --st
  expect "" zolfmt -j ""
  expect "" zolfmt --substitute a ""
  expect "$all" zolfmt -s a b ""
}

run_cases
export HOME=$work/home
home_cases() {
  expect "$HOME/src/main.lpr" zol '~/src/m'
  expect "$HOME/src/main.lpr" zol '$HOME/src/'
  expect "$HOME/src/main.lpr" zol '${HOME}/src/'
  expect "$HOME/src/main.lpr" zol-check --diff '~/src/'
  expect "" zol '$NO_SUCH_VARIABLE_HERE/src/'
}
home_cases
echo "bash completion on its own: ok"

# With bash-completion's helpers loaded: the same cases.
helpers=/usr/share/bash-completion/bash_completion
if [ ! -f "$helpers" ]; then
  echo "bash-completion is not installed (scripts/test installs it): not tested with it"
  exit 0
fi
set +eu
# shellcheck source=/dev/null
. "$helpers"
. "$source/completion/zol"
set -eu
run_cases
home_cases
echo "bash completion with bash-completion loaded: ok"
