#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the installed tree, and
# builds and runs a small C++ program against the installed CMake package.
#
# Arguments: build folder, source folder, project version, then the
# configure arguments of the consumer project (generator, compiler, flags).
set -euo pipefail
build=$1 source=$2 version=$3
shift 3
consumer_args=("$@")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }

# The tree a user and a consumer rely on.
for path in bin/zol bin/zolfmt bin/zol-check bin/zol-lsp; do
  [ -x "$prefix/$path" ] || fail "$path is missing or not executable"
done
for path in \
  share/man/man1/zol.1.gz share/man/man1/zol-check.1.gz share/man/man1/zolfmt.1.gz \
  share/man/man1/zol-lsp.1.gz \
  share/bash-completion/completions/zol share/bash-completion/completions/zol-check \
  share/bash-completion/completions/zolfmt \
  share/doc/zol/README.md include/zol/zol.h lib/libzol.a \
  lib/cmake/zol/zolConfig.cmake lib/cmake/zol/zolConfigVersion.cmake \
  lib/cmake/zol/zolTargets.cmake; do
  [ -f "$prefix/$path" ] || fail "$path is missing"
done
# Only the public header is installed.
headers=$(cd "$prefix/include" && find . -type f | sort)
[ "$headers" = "./zol/zol.h" ] || fail "unexpected headers installed: $headers"

# The exported target carries the installed include folder only: no path of
# the source or build tree (such as the private src/ folder) leaks into it.
if grep -rl -e "$source" -e "$build" "$prefix/lib/cmake/zol"; then
  fail "the package files name the source or build folder"
fi
# shellcheck disable=SC2016 # the CMake variable is matched literally
grep -q 'INTERFACE_INCLUDE_DIRECTORIES "${_IMPORT_PREFIX}/include"$' \
  "$prefix/lib/cmake/zol/zolTargets.cmake" ||
  fail "zol::engine does not carry exactly the installed include folder"

# The installed programs and zol-check work together from the prefix alone:
# zol-check finds the zolfmt beside it.
printf 'begin x:=1 end.\r\n' >"$work/unformatted.pas"
"$prefix/bin/zol" -io <"$work/unformatted.pas" >"$work/formatted.pas"
status=0
env -u ZOLFMT PATH=/usr/bin:/bin "$prefix/bin/zol-check" "$work/unformatted.pas" \
  "$work/formatted.pas" >"$work/listed" || status=$?
[ $status -eq 1 ] || fail "installed zol-check exited $status, expected 1"
[ "$(cat "$work/listed")" = "$work/unformatted.pas" ] ||
  fail "installed zol-check listed: $(cat "$work/listed")"

# The installed language server answers a whole session and exits 0.
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
{
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} >"$work/session"
status=0
"$prefix/bin/zol-lsp" <"$work/session" >"$work/answers" 2>/dev/null || status=$?
[ $status -eq 0 ] || fail "installed zol-lsp exited $status, expected 0"
grep -q '"documentFormattingProvider":true' "$work/answers" ||
  fail "installed zol-lsp did not answer initialize: $(cat "$work/answers")"

# A consumer project: find_package(zol <version>) from the prefix, link
# zol::engine, format strings in memory.
cmake -S "$source/tests/install/consumer" -B "$work/consumer" "${consumer_args[@]}" \
  -DCMAKE_PREFIX_PATH="$prefix" -DZOL_VERSION="$version" >"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log" >&2; fail "configuring the consumer"; }
grep -qx "zol_DIR:PATH=$prefix/lib/cmake/zol" "$work/consumer/CMakeCache.txt" ||
  fail "the consumer found another zol package: $(grep zol_DIR "$work/consumer/CMakeCache.txt")"
cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log" >&2; fail "building the consumer"; }
"$work/consumer/zol_consumer" || fail "the consumer's own checks"

# The library and the program give the same bytes for the same options.
sample=$source/samples/hello.pas
"$work/consumer/zol_consumer" -m <"$sample" >"$work/library.out" ||
  fail "the consumer as a filter"
"$prefix/bin/zol" -io -m <"$sample" >"$work/program.out"
cmp "$work/library.out" "$work/program.out" ||
  fail "library and program format the sample differently"

echo "installed tree, package config and consumer: ok"
