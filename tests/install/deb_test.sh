#!/usr/bin/env bash
# Builds the two Debian packages with cpack into a temporary folder, checks
# their fields and file lists, runs lintian on both, and unpacks them into a
# temporary folder (dpkg-deb -x) to use the programs, the manual pages and
# the CMake package from there. Nothing is installed into the system.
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

command -v dpkg-deb >/dev/null || { echo "SKIP: not a Debian system"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# lintian leaves files of its own in the temporary folder; they go with $work.
export TMPDIR=$work

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
arch=$(dpkg --print-architecture)
runtime=$work/zol_${version}_$arch.deb
development=$work/zol-dev_${version}_$arch.deb
for deb in "$runtime" "$development"; do
  [ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(cd "$work" && ls ./*.deb)"
done

field() { dpkg-deb -f "$1" "$2"; }
expect_field() {
  local deb=$1 name=$2 expected=$3
  [ "$(field "$deb" "$name")" = "$expected" ] ||
    fail "$(basename "$deb") $name: $(field "$deb" "$name"), expected $expected"
}
for deb in "$runtime" "$development"; do
  expect_field "$deb" Version "$version"
  expect_field "$deb" Architecture "$arch"
  expect_field "$deb" Maintainer "zol developers <zol-developers@users.noreply.invalid>"
done
expect_field "$runtime" Package zol
expect_field "$development" Package zol-dev
depends=$(field "$runtime" Depends)
for library in libc6 libstdc++6; do
  [[ $depends == *"$library"* ]] || fail "zol Depends lacks $library: $depends"
done

# The file lists: everything under /usr, the programs in one package and the
# library in the other, nothing of the build or test tree.
check_contents() {
  local deb=$1 list=$2
  shift 2
  dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$list"
  local entry
  for entry in "$@"; do
    grep -qx -- "${entry% *} ./usr/${entry#* }" "$list" ||
      fail "$(basename "$deb") lacks ${entry% *} /usr/${entry#* }"
  done
  if awk '$2 !~ /^\.\/(usr\/.*)?$/' "$list" | grep -q .; then
    fail "files outside /usr in $(basename "$deb")"
  fi
  if grep -Eq 'gtest|gmock|_test|bench|fuzz' "$list"; then
    fail "test or benchmark files in $(basename "$deb")"
  fi
}
check_contents "$runtime" "$work/runtime.list" \
  "-rwxr-xr-x bin/zol" "-rwxr-xr-x bin/zolfmt" "-rwxr-xr-x bin/zol-check" \
  "-rwxr-xr-x bin/zol-lsp" \
  "-rw-r--r-- share/man/man1/zol.1.gz" "-rw-r--r-- share/man/man1/zol-check.1.gz" \
  "-rw-r--r-- share/man/man1/zolfmt.1.gz" "-rw-r--r-- share/man/man1/zol-lsp.1.gz" \
  "-rw-r--r-- share/bash-completion/completions/zol" \
  "-rw-r--r-- share/bash-completion/completions/zol-check" \
  "-rw-r--r-- share/bash-completion/completions/zolfmt" \
  "-rw-r--r-- share/doc/zol/README.md" "-rw-r--r-- share/doc/zol/copyright" \
  "-rw-r--r-- share/doc/zol/changelog.gz"
check_contents "$development" "$work/development.list" \
  "-rw-r--r-- include/zol/zol.h" "-rw-r--r-- lib/libzol.a" \
  "-rw-r--r-- lib/cmake/zol/zolConfig.cmake" "-rw-r--r-- lib/cmake/zol/zolConfigVersion.cmake" \
  "-rw-r--r-- lib/cmake/zol/zolTargets.cmake" \
  "-rw-r--r-- share/doc/zol-dev/copyright" "-rw-r--r-- share/doc/zol-dev/changelog.gz"
if grep -Eq 'include/|\.a$|cmake/' "$work/runtime.list"; then
  fail "development files in the zol package: $(grep -E 'include/|\.a$|cmake/' "$work/runtime.list")"
fi
if grep -Eq 'bin/|man/' "$work/development.list"; then
  fail "runtime files in the zol-dev package"
fi
echo "package fields and file lists: ok"

# lintian: no error and no warning on either package.
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning "$runtime" "$development" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian"
  fi
  echo "lintian: ok"
else
  echo "lintian is not installed (scripts/test installs it): not run"
fi

# The unpacked packages work from where they lie.
root=$work/root
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$development" "$root"
sample=$source/samples/hello.pas
"$root/usr/bin/zol" -io <"$sample" >"$work/unpacked.out" || fail "unpacked zol exited $?"
"$build/zol" -io <"$sample" >"$work/built.out"
cmp "$work/unpacked.out" "$work/built.out" || fail "unpacked zol formats differently"
(cd "$work" && env -u ZOLFMT PATH=/usr/bin:/bin "$root/usr/bin/zol-check" unpacked.out) ||
  fail "unpacked zol-check rejects a formatted file"
"$root/usr/bin/zolfmt" --style=classic --dialect=tp --line-ends=crlf <"$sample" | cmp - "$work/built.out" ||
  fail "unpacked zolfmt --style=classic --dialect=tp --line-ends=crlf differs from zol -io"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  MANWIDTH=80 man -P cat -l "$page" >/dev/null 2>"$work/man.log" ||
    fail "man -l $page: $(cat "$work/man.log")"
done

# The package's CMake files work from the unpacked tree.
if ! cmake -S "$source/tests/install/consumer" -B "$work/consumer" "${consumer_args[@]}" \
  -DCMAKE_PREFIX_PATH="$root/usr" -DZOL_VERSION="$version" >"$work/consumer.log" 2>&1 ||
  ! cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1; then
  cat "$work/consumer.log" >&2
  fail "building the consumer against the unpacked zol-dev"
fi
"$work/consumer/zol_consumer" || fail "the consumer built against the unpacked zol-dev"
echo "unpacked packages used: ok"
