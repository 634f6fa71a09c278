#!/bin/sh
# The shared library exports the routines that the header declares and nothing else but the user hooks.
set -eu
library=$1
header=$2
declared=$(grep -o 'QXTQ[A-Z]*(' "$header" | tr -d '(' | sort -u)
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort -u)
status=0
for name in $declared; do
  echo "$exported" | grep -qx "$name" || { echo "declared, not exported: $name"; status=1; }
done
for name in $exported; do
  case $name in
    USERGP | USERGX | USERGG) ;;
    QXTQ*) echo "$declared" | grep -qx "$name" || { echo "exported, not declared: $name"; status=1; } ;;
    *) echo "exported by mistake: $name"; status=1 ;;
  esac
done
exit $status
