#!/bin/sh
# The export table of the 32-bit Windows DLL: every routine that the header declares under its plain
# name, the user hooks under their plain and their decorated names, nothing else; and a program linked
# against its import library imports its routines from the DLL under the plain names.
#   tests/host/windows_exports.sh DLL HEADER PROGRAM.exe
set -eu
dll=$1
header=$2
program=$3
objdump=i686-w64-mingw32-objdump
exported=$($objdump -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
expected=$({ grep -o 'QXTQ[A-Z0-9]*(' "$header" | tr -d '('; printf '%s\n' USERGP USERGX USERGG _USERGP@84 _USERGX@64 _USERGG@48; } | sort -u)
status=0
for name in $expected; do
  echo "$exported" | grep -qx "$name" || { echo "not exported: $name"; status=1; }
done
for name in $exported; do
  echo "$expected" | grep -qx "$name" || { echo "exported by mistake: $name"; status=1; }
done
dll_name=$(basename "$dll")
imported=$($objdump -p "$program" | sed -n "/DLL Name: $dll_name/,/^\$/s/^[[:space:]]*[0-9a-f]*[[:space:]]*[0-9]*[[:space:]]*\(QXTQ[A-Z0-9@]*\)$/\1/p")
[ -n "$imported" ] || { echo "$(basename "$program") imports nothing from $dll_name"; status=1; }
for name in $imported; do
  echo "$expected" | grep -qx "$name" || { echo "$(basename "$program") imports $name"; status=1; }
done
[ $status = 0 ] && echo "The DLL exports the $(echo "$exported" | wc -l) names, and $(basename "$program") imports $(echo "$imported" | wc -l) of them."
exit $status
