#!/usr/bin/env bash
# Round trip: every program compacted under every option set must scan back
# to the same token sequence as the original (under -s, the original's
# without the comments that -s drops, as pakto_tokens -s decides them); the
# lines of an assembler block, squeezed, come back line for line.
# usage: roundtrip.sh PAKTO PAKTO_TOKENS SOURCE...
set -u
pakto=$1 tokens=$2
shift 2

option_sets=("" "-r1" "-r2" "-r20" "-r78" "-r512" "-b" "-b -c" "-c -r30" "-b -c -r1" "-t1" "-t4"
             "-s" "-s -r1" "-s -b -c -r30")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0 failed=0
for source in "$@"; do
  mode=()
  case $source in *.mod|*.def) mode=(-m) ;; esac
  "$tokens" "${mode[@]}" "$source" > "$work/original" || { echo "FAIL $source: does not scan"; failed=$((failed + 1)); continue; }
  "$tokens" "${mode[@]}" -s "$source" > "$work/original-stripped" || { echo "FAIL $source: does not scan"; failed=$((failed + 1)); continue; }
  for options in "${option_sets[@]}"; do
    expected=$work/original
    [[ " $options " == *" -s "* ]] && expected=$work/original-stripped
    # shellcheck disable=SC2086  # the option set is a list of words
    if ! "$pakto" "${mode[@]}" $options < "$source" > "$work/compacted"; then
      echo "FAIL $source [$options]: pakto failed"
      failed=$((failed + 1))
      continue
    fi
    "$tokens" "${mode[@]}" "$work/compacted" > "$work/again" 2>&1
    if cmp -s "$expected" "$work/again"; then
      passed=$((passed + 1))
    else
      echo "FAIL $source [$options]: token sequences differ"
      diff "$expected" "$work/again" | head -n 10
      failed=$((failed + 1))
    fi
  done
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
