#!/bin/sh
# Installs the library of a build into a temporary prefix, then builds a C example against the installed
# copy, once through its CMake package and once through pkg-config, and runs both programs: each must
# load the installed library (by its SONAME, from the prefix) and print what the example prints when
# built with the library itself.
#   tests/install/check.sh BUILD-DIR [C-COMPILER]
set -eu
build=$(cd "$1" && pwd)
cc=${2:-cc}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
example=$root/examples/start.c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install check: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
version=$(sed -n 's/^project(Phasica VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
major=${version%%.*}
libdir=$(dirname "$(realpath "$(find "$prefix" -name "libphasica.so.$version" | head -n 1)")")
[ -f "$libdir/libphasica.so.$version" ] || fail "libphasica.so.$version is not installed"
[ -L "$libdir/libphasica.so.$major" ] && [ -L "$libdir/libphasica.so" ] || fail "the links to the library are missing"
readelf -d "$libdir/libphasica.so.$version" | grep -q "SONAME.*\[libphasica.so.$major\]" ||
  fail "the SONAME is not libphasica.so.$major"
[ -f "$prefix/include/phasica.h" ] || fail "the header is not installed"

# What the example prints, built with the library of the build tree.
"$cc" -std=c99 -I"$root/include" "$example" -L"$build" -lphasica -Wl,-rpath,"$build" -o "$work/start_tree"
"$work/start_tree" >"$work/expected.txt"
grep -q "^Phasica, version" "$work/expected.txt" || fail "the example prints no version"

# Runs a program built against the installed copy: it must load that copy, and print as expected.
check() {
  loaded=$(ldd "$1" | awk '/libphasica/ {print $1, $3}')
  [ "${loaded%% *}" = "libphasica.so.$major" ] && [ "$(realpath "${loaded#* }")" = "$libdir/libphasica.so.$version" ] ||
    fail "$2: loads '$loaded', not $libdir/libphasica.so.$major"
  "$1" >"$work/$2.txt"
  cmp -s "$work/expected.txt" "$work/$2.txt" || { diff "$work/expected.txt" "$work/$2.txt"; fail "$2 prints otherwise"; }
  echo "install check: $2: the example built against the installed library runs"
}

CC=$cc cmake -S "$here" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DEXAMPLE="$example" >/dev/null
cmake --build "$work/cmake" >/dev/null
check "$work/cmake/start" find_package

export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion phasica)" = "$version" ] || fail "pkg-config gives another version"
# shellcheck disable=SC2046
"$cc" -std=c99 $(pkg-config --cflags phasica) "$example" $(pkg-config --libs phasica) \
  -Wl,-rpath,"$(pkg-config --variable=libdir phasica)" -o "$work/start_pc"
check "$work/start_pc" pkg-config
