#!/usr/bin/env bash
# Builds the Debian package with cpack into a temporary folder and checks its
# fields and file list. As root, and when no zol is installed already, it
# also installs the package with apt-get, uses the installed zol, zol-check
# and CMake package, and removes the package again.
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
as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1

work=$(mktemp -d)
installed=0
cleanup() {
  if [ $installed -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 zol \
      >/dev/null || echo "could not remove the zol package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# apt reads a local package as an unprivileged user: let it into the folder.
chmod 755 "$work"

# dpkg-shlibdeps (dpkg-dev) computes the package's dependencies.
if ! command -v dpkg-shlibdeps >/dev/null && [ $as_root -eq 1 ]; then
  "$source/scripts/ensure-packages" dpkg-dev >&2
fi

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
shopt -s nullglob
packages=("$work"/zol_*.deb)
[ ${#packages[@]} -eq 1 ] || fail "expected one zol_*.deb, found: ${packages[*]:-none}"
deb=${packages[0]}
[ "$(basename "$deb")" = "zol_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected package file name $(basename "$deb")"
chmod 644 "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zol ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Maintainer)" = "zol developers" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for library in libc6 libstdc++6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# The file list: everything under /usr, nothing of the build or test tree.
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$work/contents"
expect_file() {
  grep -qx -- "$1 ./usr/$2" "$work/contents" || fail "package lacks $1 /usr/$2"
}
expect_file -rwxr-xr-x bin/zol
expect_file -rwxr-xr-x bin/zol-check
expect_file -rw-r--r-- share/man/man1/zol.1
expect_file -rw-r--r-- share/man/man1/zol-check.1
expect_file -rw-r--r-- share/bash-completion/completions/zol
expect_file -rw-r--r-- share/bash-completion/completions/zol-check
expect_file -rw-r--r-- share/doc/zol/README.md
expect_file -rw-r--r-- include/zol/zol.h
expect_file -rw-r--r-- lib/libzol.a
expect_file -rw-r--r-- lib/cmake/zol/zolConfig.cmake
expect_file -rw-r--r-- lib/cmake/zol/zolConfigVersion.cmake
expect_file -rw-r--r-- lib/cmake/zol/zolTargets.cmake
if awk '$2 !~ /^\.\/(usr\/.*)?$/' "$work/contents" | grep -q .; then
  fail "files outside /usr: $(awk '$2 !~ /^\.\/(usr\/.*)?$/' "$work/contents")"
fi
if grep -Eq 'gtest|gmock|_test|bench|fuzz' "$work/contents"; then
  fail "test or benchmark files in the package"
fi
echo "package fields and file list: ok"

if [ $as_root -eq 0 ]; then
  echo "not root: the package was not installed"
  exit 0
fi
if dpkg-query -W zol >/dev/null 2>&1 || [ -e /usr/bin/zol ] || [ -e /usr/bin/zol-check ]; then
  echo "a zol is already installed on this system: the package was not installed"
  exit 0
fi

(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  -o DPkg::Lock::Timeout=300 ./zol_*.deb) >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install ./zol_*.deb"; }
installed=1

sample=$source/samples/hello.pas
/usr/bin/zol -io <"$sample" >"$work/installed.out" || fail "installed zol exited $?"
"$build/zol" -io <"$sample" >"$work/built.out"
cmp "$work/installed.out" "$work/built.out" || fail "installed zol formats differently"
(cd "$work" && env -u ZOL /usr/bin/zol-check installed.out) ||
  fail "installed zol-check rejects a formatted file"

# The package's CMake files work from /usr without any hint.
if ! cmake -S "$source/tests/install/consumer" -B "$work/consumer" "${consumer_args[@]}" \
  -DZOL_VERSION="$version" >"$work/consumer.log" 2>&1 ||
  ! cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1; then
  cat "$work/consumer.log" >&2
  fail "building the consumer against /usr"
fi
"$work/consumer/zol_consumer" || fail "the consumer built against /usr"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 zol \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge zol"; }
installed=0
if [ -e /usr/bin/zol ] || [ -e /usr/lib/cmake/zol ]; then
  fail "files left after removing the package"
fi
echo "package installed, used and removed: ok"
