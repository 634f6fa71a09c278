#!/bin/sh
# The Fortran example (examples/fortran/equilibria.f90) cools the Pb-Sn alloy of examples/equilibria.c:
# its output is the part of the C example's from "Pb-30Sn cooled" on, line for line.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" | sed -n '/^Pb-30Sn cooled$/,$p' >"$work/c.txt"
"$2" >"$work/fortran.txt"
[ -s "$work/c.txt" ] || { echo "the C example prints no Pb-Sn cooling"; exit 1; }
if ! cmp -s "$work/c.txt" "$work/fortran.txt"; then
  echo "The Fortran example prints otherwise than the C example:"
  diff "$work/c.txt" "$work/fortran.txt" || true
  exit 1
fi
echo "The Fortran example prints the C example's $(wc -l <"$work/c.txt") lines."
