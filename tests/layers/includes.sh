#!/bin/sh
# Every #include of the library's sources follows the layers of docs/architecture.md: a file of a folder
# of src/ includes the header of the interface, and headers of its own folder and of those above it in
#   base records frame data models equilibrium results
# each named from src/ ("records/system.h"), so that the folder can be told. The calls that go the other
# way are declared in records/upcalls.h, which every folder below records may include.
# Usage: includes.sh SRC_DIR
set -eu
src=$1
[ -d "$src/base" ] || { echo "no folder base in $src"; exit 2; }
find "$src" -name '*.h' -o -name '*.cpp' | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' |
  awk -v src="$src/" '
    BEGIN {
      split("base records frame data models equilibrium results", names, " ")
      for (i in names) rank[names[i]] = i
    }
    {
      file = $0; sub(/:.*/, "", file); sub(src, "", file)
      line = $0; sub(/^[^:]*:/, "", line); number = line; sub(/:.*/, "", number)
      header = line; sub(/^[^#]*#[[:space:]]*include[[:space:]]*/, "", header)
      if (header ~ /^</) next
      checked++
      from = file; sub(/\/.*/, "", from)
      if (header !~ /^"[^"]+"/) { print file ":" number ": an include that cannot be read: " header; bad++; next }
      sub(/^"/, "", header); sub(/".*/, "", header)
      if (header == "phasica.h") next
      to = header; sub(/\/.*/, "", to)
      if (!(from in rank)) { print file ": in no folder of the layers"; bad++; next }
      if (!(to in rank) || header == to) { print file ":" number ": \"" header "\" names no folder of the layers"; bad++; next }
      if (rank[to] > rank[from]) { print file ":" number ": " from " includes \"" header "\" from " to ", a layer below it"; bad++ }
    }
    END {
      if (checked == 0) { print "no include found under " src; exit 1 }
      if (bad) { print bad " of " checked " includes go against the layers"; exit 1 }
      print checked " includes follow the layers"
    }'
