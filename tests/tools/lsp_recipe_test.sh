#!/usr/bin/env bash
# The README's Neovim set-up for zol-lsp, run as given: Neovim headless with
# that init.lua opens a CR LF file of a project with its settings file and
# writes it. The file must come out as zolfmt writes it there: formatted on
# save, with the project's settings and its own line ends. Skipped (77) when
# Neovim is not installed.
#
# Arguments: the zol-lsp executable, the zolfmt executable, the source folder.
set -euo pipefail
zol_lsp=$1 zolfmt=$2 source=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v nvim >/dev/null || { echo "SKIP: Neovim is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$zol_lsp" "$work/bin/zol-lsp"
# Neovim keeps its state, logs and data inside the scratch folder.
export PATH=$work/bin:$PATH HOME=$work XDG_CONFIG_HOME=$work/config \
  XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache

. "$source/tests/tools/readme_block.sh"
readme_block lua '**Neovim** (the built-in client' >"$work/init.lua"
grep -q zol-lsp "$work/init.lua" || fail "no Neovim set-up in the README"

mkdir -p "$work/project/src"
printf 'style = "classic"\nmixed-case = true\n' >"$work/project/.zolfmt.toml"
file=$work/project/src/main.pas
printf 'program p;\r\nbegin\r\nx:=1;writeln(x)\r\nend.\r\n' >"$file"
expected=$("$zolfmt" "$file" | od -c)
[[ $expected == *'P   r   o   g   r   a   m'* ]] || fail "the settings file does not apply"

# Wait for the server's answer to initialize, then write: formatted on save.
cat >"$work/wait.lua" <<'LUA'
vim.wait(20000, function()
  local client = vim.lsp.get_active_clients()[1]
  return client ~= nil and client.initialized
end, 10)
LUA
timeout 120 nvim --headless -n -i NONE -u "$work/init.lua" -c "luafile $work/wait.lua" \
  -c write -c 'qall!' "$file" >"$work/nvim.log" 2>&1 ||
  fail "nvim exited $?: $(cat "$work/nvim.log")"
[ "$(od -c <"$file")" = "$expected" ] ||
  fail "the file as Neovim wrote it differs from zolfmt's: $(od -c <"$file")"
echo "the README's Neovim set-up formats on save: ok"
