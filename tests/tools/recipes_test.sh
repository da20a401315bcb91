#!/usr/bin/env bash
# The recipes of the README's "Editors and build tools", each run as given:
# the Vim command and the Emacs function headless (skipped when the editor
# is not installed), the file types of the Vim set-up for zol-lsp, the VS
# Code task's and Run on Save's shell commands, the Makefile's targets and
# the git pre-commit hook. Each must format the file as zolfmt does, keep
# its line ends, and take the settings of its folder (LF files are tried
# once the engine writes LF).
#
# Arguments: the zolfmt executable, the source folder.
set -euo pipefail
zolfmt=$1
source=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$zolfmt" "$work/bin/zolfmt"
export PATH=$work/bin:$PATH HOME=$work

. "$source/tests/tools/readme_block.sh"

# A project with its settings (the classic layout, whose mixed case shows
# that they apply), and a file in CR LF that is not formatted.
unformatted=$'program p;\r\nbegin\r\nx:=1;\r\nwriteln(x)\r\nend.\r\n'
project=$work/project
mkdir -p "$project/src"
printf 'style = "classic"\nmixed-case = true\n' >"$project/.zolfmt.toml"
expected=$(printf '%s' "$unformatted" | zolfmt --assume-filename "$project/src/x.pas" | od -c)
[[ $expected == *'r   o   g   r   a   m'* ]] || fail "the settings file does not apply"

# fresh NAME: the unformatted file as src/NAME of the project.
fresh() {
  printf '%s' "$unformatted" >"$project/src/$1"
}
# formatted NAME: src/NAME holds what zolfmt makes of it, CR LF kept.
formatted() {
  [ "$(od -c <"$project/src/$1")" = "$expected" ] ||
    fail "$2 left: $(od -c <"$project/src/$1" | head -n 3)"
}
# The editors keep an LF file in LF too, once the engine writes LF.
lf_unformatted=${unformatted//$'\r'/}
lf_expected=$(printf '%s' "$lf_unformatted" | zolfmt --assume-filename "$project/src/x.pas" | od -c)
fresh_lf() {
  printf '%s' "$lf_unformatted" >"$project/src/$1"
}
formatted_lf() {
  [ "$(od -c <"$project/src/$1")" = "$lf_expected" ] ||
    fail "$2 left: $(od -c <"$project/src/$1" | head -n 3)"
}

# --- Vim, from another folder, on a name with a blank.
if command -v vim >/dev/null; then
  readme_block vim '**Vim.**' >"$work/zolfmt.vim"
  [ -s "$work/zolfmt.vim" ] || fail "no Vim recipe in the README"
  fresh "vim file.pas"
  (cd / && vim -Nu NONE -i NONE -es -c "source $work/zolfmt.vim" -c Zolfmt -c wq \
    "$project/src/vim file.pas") </dev/null || fail "vim exited $?"
  formatted "vim file.pas" "the Vim recipe"
  fresh_lf "vim lf.pas"
  vim -Nu NONE -i NONE -es -c "source $work/zolfmt.vim" -c Zolfmt -c wq \
    "$project/src/vim lf.pas" </dev/null || fail "vim exited $?"
  formatted_lf "vim lf.pas" "the Vim recipe on an LF file"
  # The YouCompleteMe set-up opens every Pascal extension as Pascal, which
  # is what starts the server; .pp and .inc hold text Vim would take for
  # Puppet and PHP.
  readme_block vim 'with YouCompleteMe' >"$work/ycm.vim"
  grep -q zol-lsp "$work/ycm.vim" || fail "no YouCompleteMe set-up in the README"
  printf 'include stdlib\n' >"$work/puppet.pp"
  printf '<?php echo 1; ?>\n' >"$work/php.inc"
  for name in puppet.pp php.inc a.pas b.lpr c.dpr D.PAS E.PP F.INC G.LPR H.DPR; do
    filetype=$(cd "$work" && vim -Nu NONE -i NONE -es -c 'filetype on' -c "source ycm.vim" \
      -c "edit $name" -c 'call writefile([&filetype], "filetype")' -c 'qall!' </dev/null &&
      cat filetype)
    [ "$filetype" = pascal ] || fail "the YouCompleteMe set-up opens $name as '$filetype'"
  done
else
  echo "vim is not installed: the Vim recipe is not run"
fi

# --- Emacs.
if command -v emacs >/dev/null; then
  readme_block elisp '**Emacs.**' >"$work/zolfmt.el"
  [ -s "$work/zolfmt.el" ] || fail "no Emacs recipe in the README"
  fresh "emacs file.pas"
  (cd / && emacs --batch -Q -l "$work/zolfmt.el" --eval \
    "(progn (find-file \"$project/src/emacs file.pas\") (zolfmt-buffer) (save-buffer))") \
    2>"$work/emacs.log" || { cat "$work/emacs.log" >&2; fail "emacs exited"; }
  formatted "emacs file.pas" "the Emacs recipe"
  fresh_lf "emacs lf.pas"
  emacs --batch -Q -l "$work/zolfmt.el" --eval \
    "(progn (find-file \"$project/src/emacs lf.pas\") (zolfmt-buffer) (save-buffer))" \
    2>"$work/emacs.log" || { cat "$work/emacs.log" >&2; fail "emacs exited"; }
  formatted_lf "emacs lf.pas" "the Emacs recipe on an LF file"
  # A failing zolfmt leaves the buffer alone.
  fresh "emacs bad.pas"
  printf 'mixed-case = 1\n' >"$project/src/.zolfmt.toml"
  (cd / && emacs --batch -Q -l "$work/zolfmt.el" --eval \
    "(progn (find-file \"$project/src/emacs bad.pas\") (zolfmt-buffer) (save-buffer))") \
    2>"$work/emacs.log" || { cat "$work/emacs.log" >&2; fail "emacs exited"; }
  printf '%s' "$unformatted" | cmp -s - "$project/src/emacs bad.pas" ||
    fail "the Emacs recipe changed the buffer although zolfmt failed"
  rm "$project/src/.zolfmt.toml"
else
  echo "emacs is not installed: the Emacs recipe is not run"
fi

# --- VS Code: the task's command and Run on Save's, as the shell runs them
# with ${file} replaced by the file's path.
vscode_command() {
  readme_block json "$1" | python3 -c '
import json, sys
data = json.load(sys.stdin)
if "tasks" in data:
    print(data["tasks"][0]["command"])
else:
    entry = data["emeraldwalk.runonsave"]["commands"][0]
    print(entry["match"])
    print(entry["cmd"])'
}
task=$(vscode_command '**VS Code.**')
fresh "task file.pas"
(cd / && bash -c "${task//'${file}'/$project/src/task file.pas}") || fail "the task failed"
formatted "task file.pas" "the VS Code task"
mapfile -t on_save < <(vscode_command 'emeraldwalk.RunOnSave')
for name in a.pas B.PAS c.pp d.Inc e.lpr f.DPR; do
  python3 -c 'import re, sys; sys.exit(0 if re.search(sys.argv[1], sys.argv[2]) else 1)' \
    "${on_save[0]}" "$name" || fail "Run on Save does not match $name"
done
for name in a.txt pas a.pas~; do
  if python3 -c 'import re, sys; sys.exit(0 if re.search(sys.argv[1], sys.argv[2]) else 1)' \
    "${on_save[0]}" "$name"; then fail "Run on Save matches $name"; fi
done
fresh "save file.pas"
(cd / && bash -c "${on_save[1]//'${file}'/$project/src/save file.pas}") ||
  fail "the Run on Save command failed"
formatted "save file.pas" "the Run on Save command"

# --- Makefile: check-format fails and shows the diff, format formats, then
# check-format passes.
rm -f "$project/src/"*.pas
fresh "make.pas"
readme_block make '**Makefile.**' >"$project/Makefile"
status=0
make -s -C "$project" check-format >"$work/make.out" 2>&1 || status=$?
[ $status -ne 0 ] || fail "make check-format passes on an unformatted file"
grep -q '^--- src/make.pas' "$work/make.out" || fail "make check-format shows no diff"
make -s -C "$project" format || fail "make format failed"
formatted "make.pas" "make format"
make -s -C "$project" check-format >/dev/null || fail "make check-format fails after format"

# --- git pre-commit hook: the staged content is checked, with the settings
# of each file's folder.
repo=$work/repo
git init -q "$repo"
git -C "$repo" config user.email zol@example.invalid
git -C "$repo" config user.name zol
readme_block bash '**git pre-commit hook.**' >"$repo/.git/hooks/pre-commit"
chmod +x "$repo/.git/hooks/pre-commit"
cp "$project/.zolfmt.toml" "$repo/"
mkdir "$repo/units"
printf '%s' "$unformatted" >"$repo/units/hook file.PAS"
git -C "$repo" add -A
if git -C "$repo" commit -qm unformatted 2>"$work/hook.err"; then
  fail "the hook let an unformatted file through"
fi
grep -q "units/hook file.PAS is not formatted" "$work/hook.err" ||
  fail "the hook does not name the file: $(cat "$work/hook.err")"
(cd "$repo" && zolfmt -w "units/hook file.PAS")
git -C "$repo" add -A
git -C "$repo" commit -qm formatted || fail "the hook stops a formatted file"
# The staged content counts, not the working tree.
cp "$repo/units/hook file.PAS" "$repo/units/new.pas"
git -C "$repo" add units/new.pas
printf '%s' "$unformatted" >"$repo/units/new.pas"
git -C "$repo" commit -qm "formatted when staged" || fail "the hook checks the working tree"
git -C "$repo" add units/new.pas
if git -C "$repo" commit -qm "unformatted when staged" 2>/dev/null; then
  fail "the hook let a staged unformatted file through"
fi
git -C "$repo" reset -q --hard
printf 'x' >"$repo/notes.txt"
git -C "$repo" add notes.txt
git -C "$repo" commit -qm "no Pascal file" || fail "the hook stops a commit without Pascal files"

echo "README recipes: ok"
