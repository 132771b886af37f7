#!/usr/bin/env bash
# Every map pakto writes of the given sources holds, as node's source-map
# (the format's reference reader) decodes it and check_map.js reads the
# bytes: under the option sets none, -r1, "-r20 -b -c", -s and -m, in tree
# mode (-o DIR --map, each file and its map) and in stream mode (all the
# files into one output, --map=FILE). The maps of a tree are the same for
# one worker and for eight.
#
#   check_maps.sh PAKTO SOURCE|FOLDER...
#
# Environment: GENERATOR, a generator of Pascal (bench/gen_pascal.py) whose
# output of 300 KiB joins the sources; STREAM=0 leaves stream mode out (for
# whole trees, whose one output would be too large for the reader).
#
# Exit status 0 when all hold, 1 on a fault, 77 (skipped) without node or
# its source-map package (Debian: node-source-map).
set -u
pakto=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if ! command -v node >/dev/null || ! node -e "require('source-map')" 2>/dev/null; then
  echo "node or its source-map package is missing: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if [ -n "${GENERATOR:-}" ]; then
  python3 "$GENERATOR" 300k --seed 5 >"$work/generated.pas" || exit 1
  set -- "$@" "$work/generated.pas"
fi

# The files themselves, for stream mode: folders are walked for sources.
files=()
for operand in "$@"; do
  if [ -d "$operand" ]; then
    while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$operand" -type f \
      \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.inc' -o -iname '*.mod' -o -iname '*.def' \) \
      -print0 | sort -z)
  else
    files+=("$operand")
  fi
done

for options in "" "-r1" "-r20 -b -c" "-s" "-m"; do
  # shellcheck disable=SC2086
  rm -rf "$work/t1" "$work/t8"
  "$pakto" -o "$work/t1" -j1 --map $options "$@" 2>"$work/err1"
  "$pakto" -o "$work/t8" -j8 --map $options "$@" 2>"$work/err8"
  # (No output at all, as for Pascal files under -m, is the same too.)
  if [ -d "$work/t1" ] || [ -d "$work/t8" ]; then
    diff -r "$work/t1" "$work/t8" >/dev/null || fail "maps under -j1 and -j8 differ ($options)"
  fi
  if [ -d "$work/t1" ]; then
    node "$here/check_map.js" --tree "$work/t1" >"$work/log" 2>&1 ||
      { fail "tree mode, options '$options'"; head -5 "$work/log"; }
  fi
  [ "${STREAM:-1}" = 0 ] && continue
  # Stream mode: the files that compact alone, all into one output.
  ok=()
  for f in "${files[@]}"; do
    # shellcheck disable=SC2086
    "$pakto" $options "$f" >/dev/null 2>&1 && ok+=("$f")
  done
  [ ${#ok[@]} -eq 0 ] && continue
  # shellcheck disable=SC2086
  "$pakto" $options --map="$work/all.map" "${ok[@]}" >"$work/all" 2>/dev/null ||
    fail "stream mode failed, options '$options'"
  node "$here/check_map.js" "$work/all" "$work/all.map" "${ok[@]}" >"$work/log" 2>&1 ||
    { fail "stream mode, options '$options'"; head -5 "$work/log"; }
done
exit $failed
