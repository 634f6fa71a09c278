#!/bin/sh
# Runs every example program as `make example` does, from a folder examples/ that lies beside the
# repository's data/ and tests/ (so that nothing is written among the sources), and checks with
# docs/check_guide.py that the code and output shown in README.md and docs/guide.md are those of the
# programs. Arguments: the repository's root, the folder of the built examples, a Python 3 interpreter.
set -eu
root=$1
programs=$2
python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/examples" "$work/out"
ln -s "$root/data" "$work/data"
ln -s "$root/tests" "$work/tests"
for program in "$programs"/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  if ! (cd "$work/examples" && "$program") >"$work/out/$name.out" 2>&1; then
    echo "$name failed:"
    cat "$work/out/$name.out"
    exit 1
  fi
done
cd "$root"
"$python" docs/check_guide.py "$work/out"
