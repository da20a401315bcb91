#!/usr/bin/env bash
# Renders the manual pages with groff and man, both with all warnings on:
# any warning fails the test, and so does a missing section or a version that
# is not the project's.
#
# Arguments: build folder, source folder, project version (others unused).
set -euo pipefail
source=$2 version=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! command -v man >/dev/null || ! command -v groff >/dev/null; then
  # scripts/test installs man-db (which brings groff-base); a test installs nothing.
  echo "SKIP: man and groff are not installed"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_page() {
  local page=$1 name=$2
  shift 2
  local errors=$work/errors
  groff -man -Tutf8 -ww -z "$page" 2>"$errors" || fail "groff failed on $page"
  [ ! -s "$errors" ] || fail "groff warns on $page: $(cat "$errors")"
  MANWIDTH=80 man --warnings=all -P cat -l "$page" >/dev/null 2>"$errors" ||
    fail "man -l failed on $page: $(cat "$errors")"
  [ ! -s "$errors" ] || fail "man -l warns on $page: $(cat "$errors")"
  # Plain ASCII text for the checks below, one byte a column.
  LC_ALL=C MANWIDTH=80 man -P cat -l "$page" >"$work/text" 2>/dev/null
  grep -q "^$name 1 \"\" \"zol $version\"" <(sed -n 's/^\.TH //p' "$page") ||
    fail "$page does not carry version $version in its title line"
  local section
  for section in "$@"; do
    grep -qx "$section" "$work/text" || fail "$page has no section $section"
  done
  # The rendered text holds no line longer than the page.
  if awk 'length > 80 { exit 1 }' "$work/text"; then :; else
    fail "$page renders lines wider than 80 columns"
  fi
}

check_page "$source/man/zol.1" 'ZOL' NAME SYNOPSIS DESCRIPTION OPTIONS 'FILE NAMES' \
  BACKUP 'LINE ENDS' 'EXIT STATUS' EXAMPLES 'SEE ALSO'
check_page "$source/man/zol-check.1" 'ZOL\\-CHECK' NAME SYNOPSIS DESCRIPTION OPTIONS \
  'EXIT STATUS' ENVIRONMENT EXAMPLES 'SEE ALSO'
check_page "$source/man/zolfmt.1" 'ZOLFMT' NAME SYNOPSIS DESCRIPTION OPTIONS \
  CONFIGURATION 'EXIT STATUS' EXAMPLES 'SEE ALSO'
check_page "$source/man/zol-lsp.1" 'ZOL\\-LSP' NAME SYNOPSIS DESCRIPTION OPTIONS SETTINGS \
  ERRORS 'EXIT STATUS' EXAMPLES 'SEE ALSO'

# Every option letter of zol has its entry in the rendered OPTIONS section.
LC_ALL=C MANWIDTH=80 man -P cat -l "$source/man/zol.1" 2>/dev/null |
  sed -n '/^OPTIONS$/,/^FILE NAMES$/p' >"$work/options"
for letter in b p i o m s; do
  grep -Eq "^       -$letter( |$)" "$work/options" || fail "zol.1 does not describe -$letter"
done

# Every option of zolfmt's help has its entry in zolfmt.1's OPTIONS section.
LC_ALL=C MANWIDTH=80 man -P cat -l "$source/man/zolfmt.1" 2>/dev/null |
  sed -n '/^OPTIONS$/,/^CONFIGURATION$/p' >"$work/options"
for option in -w --write -l --list -d --diff -m --mixed-case -b --drop-brace-comments \
  -p --drop-paren-comments -s --substitute --dialect= --line-ends= --assume-filename \
  --no-config -j --jobs --help --version; do
  grep -Eq "^       (.*, )?$option( |,|$|[a-z])" "$work/options" ||
    fail "zolfmt.1 does not describe $option"
done

echo "manual pages render without warnings: ok"
