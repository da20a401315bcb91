#!/usr/bin/env bash
# zol-check's exit statuses, listing and diff, exact file names (blanks, no
# extension, a leading dash), its treatment of LF files, and the LF recipe
# that the README and the manual page give. zol-check runs zolfmt, so the
# checks of LF files wait until the engine writes LF line ends.
#
# Arguments: the zol executable, the source folder, the zolfmt executable.
set -euo pipefail
ZOL=$1
source=$2
export ZOLFMT=$3
check=$source/scripts/zol-check

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# run STATUS ARG...: runs zol-check, expects STATUS; leaves its standard
# output in $out and its standard error in $err.
run() {
  local expected=$1 status=0
  shift
  "$check" "$@" >out.txt 2>err.txt || status=$?
  out=$(cat out.txt)
  err=$(cat err.txt)
  [ $status -eq "$expected" ] ||
    fail "zol-check $* exited $status, expected $expected (stderr: $err)"
}

# The files: CR LF text as zol reads it, formatted and not, and the same
# program kept in LF.
cp "$source/samples/hello.pas" "needs work.pas"
"$ZOL" -io <"needs work.pas" >formatted.pas
cp formatted.pas noext
cp -- formatted.pas -dash.pas
tr -d '\r' <"needs work.pas" >"lf raw.pas"
"$ZOL" -io -m <"needs work.pas" >mixed.pas
printf 'cnt:=cnt+1;\r\n' | "$ZOL" -io >counter.pas

# --- The LF recipe, exactly as documented.
sed 's/$/\r/' "lf raw.pas" | "$ZOL" -io | sed 's/\r$//' >"lf formatted.pas"
if grep -q $'\r' "lf formatted.pas"; then fail "the LF recipe leaves CRs"; fi
cmp "lf formatted.pas" <(tr -d '\r' <formatted.pas) ||
  fail "the LF recipe differs from the CR LF result with its CRs removed"
# The two-line example of the extra-line behaviour.
cmp <(printf 'a:=b;\nc:=d;\n' | "$ZOL" -io) <(printf 'a := b;\r\n\nc := d;\r\n\n') ||
  fail "the two-line LF example no longer holds"
before=$(ls -l --time-style=full-iso; md5sum -- *)


# --- Exit statuses and the list of names.
run 0 formatted.pas
[ -z "$out" ] || fail "names listed for formatted files: $out"
run 1 formatted.pas "needs work.pas" "lf raw.pas"
[ "$out" = $'needs work.pas\nlf raw.pas' ] || fail "listed: $out"
run 0 noext -- -dash.pas

# --- Line ends: LF files are detected, and forced either way.
run 1 --crlf "lf formatted.pas"
run 0 formatted.pas "lf formatted.pas"
run 0 ./"lf formatted.pas"
run 1 --lf formatted.pas
run 0 --lf "lf formatted.pas"

# --- zol's formatting options are passed on.
run 0 -m mixed.pas
run 1 mixed.pas
run 0 counter.pas
run 1 -s cnt Count counter.pas

# --- --diff prints a diff that patch applies, LF files and blanks included.
run 1 --diff formatted.pas "needs work.pas" "lf raw.pas"
diff_text=$out
[[ $diff_text == $'--- needs work.pas\t\n+++ needs work.pas\t\n@@ '* ]] ||
  fail "diff headers: $(head -n 3 out.txt)"
grep -q '^+PROGRAM hello;' out.txt || fail "the diff lacks the formatted line"
if grep -q '^--- formatted.pas' out.txt; then fail "diff for a formatted file"; fi
mkdir patched
cp "needs work.pas" "lf raw.pas" patched/
(cd patched && patch -s -p0 <../out.txt) || fail "patch -p0 rejects the diff"
cmp patched/"needs work.pas" formatted.pas || fail "patched CR LF file"
cmp patched/"lf raw.pas" "lf formatted.pas" || fail "patched LF file"
rm -r patched

# --- Usage errors, unreadable files and failed runs.
run 2
[[ $err == *"no file named"* ]] || fail "no file: $err"
run 2 --frobnicate formatted.pas
run 2 -x formatted.pas
run 2 -s cnt
run 2 formatted.pas missing.pas "needs work.pas"
[ "$out" = "needs work.pas" ] || fail "the other files are still checked: $out"
[[ $err == *"cannot read missing.pas"* ]] || fail "missing file: $err"
run 2 .
ZOLFMT=$work/missing-program run 2 formatted.pas
[[ $err == "zol-check: cannot find zolfmt"* ]] || fail "missing zolfmt: $err"
ZOLFMT=$work/missing-program run 2 --version
run 0 --help
[[ $out == Usage:* ]] || fail "help: $out"
run 0 --version
[[ $out =~ ^zol-check\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version: $out"

# --- No file was changed, and none was added (no .BAK, no temporary copy).
rm out.txt err.txt
after=$(ls -l --time-style=full-iso; md5sum -- *)
[ "$before" = "$after" ] || fail "zol-check changed the folder: $(diff <(echo "$before") <(echo "$after"))"

echo "zol-check and the LF recipe: ok"
