#!/usr/bin/env bash
# check_maps.sh over Free Pascal's sources and GNU Modula-2's library, in
# tree mode: minutes.
#
#   check_trees.sh PAKTO [TREE...]
#
# The trees default to Debian's Free Pascal sources (the newest
# /usr/share/fpcsrc/*) and gm2's library; 77 (skipped) when none is there.
set -u
pakto=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
trees=("$@")
if [ ${#trees[@]} -eq 0 ]; then
  fpc=$(ls -d /usr/share/fpcsrc/* 2>/dev/null | sort -V | tail -1)
  m2=$(gm2 -print-file-name=m2 2>/dev/null)
  [ -n "$fpc" ] && [ -d "$fpc" ] && trees+=("$fpc")
  [ -n "$m2" ] && [ -d "$m2" ] && trees+=("$m2")
fi
if [ ${#trees[@]} -eq 0 ]; then
  echo "no tree to check: skipped"
  exit 77
fi
status=0
for tree in "${trees[@]}"; do
  echo "== $tree"
  STREAM=0 bash "$here/check_maps.sh" "$pakto" "$tree"
  result=$?
  [ $result -eq 77 ] && exit 77
  [ $result -ne 0 ] && status=1
done
exit $status
