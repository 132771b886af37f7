#!/usr/bin/env bash
# One unbreakable line far wider than any count of columns, streamed into
# pakto from a generator and never stored: `s:=`, then a character string
# of glued parts, each a literal of 1021 tabs followed by #9, then `;end.`.
# At -t512 a part is 522,752 columns wide, so the line crosses 2^31 columns
# within its first 5 MB and 2^32 within 9 MB; 3 GiB of it are some 1.6e12
# columns. pakto must end well, in memory that does not grow with the line,
# and print the run whole on its own line with `;end.` on the next.
#
#   huge_line.sh PAKTO [MEBIBYTES]
#
# MEBIBYTES is the size of the run, 3072 unless given.
set -euo pipefail

pakto=$1
mebibytes=${2:-3072}

part="'$(printf '%1021s' '' | tr ' ' '\t')'#9"
parts=$((mebibytes * 1048576 / ${#part}))
run_bytes=$((parts * ${#part}))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() {
  printf 's:='
  # yes and tr end on a broken pipe once head has its bytes: only head's
  # status counts.
  (set +o pipefail; yes -- "$part" | tr -d '\n' | head -c "$run_bytes")
  printf ';end.\n'
}

# Peak memory is read where GNU time is at hand: a line held whole would
# take gigabytes, the program takes a few megabytes whatever the input.
run_pakto=("$pakto" -t512)
if /usr/bin/time -f %M -o "$work/peak" true 2>/dev/null; then
  run_pakto=(/usr/bin/time -f %M -o "$work/peak" "${run_pakto[@]}")
fi

# The output is counted as it passes; its tail goes to a file through a
# second reader.
mkfifo "$work/copy"
tail -c 64 < "$work/copy" > "$work/tail" &
tail_reader=$!
set +e
generate | "${run_pakto[@]}" | tee "$work/copy" | wc -c > "$work/size"
statuses=("${PIPESTATUS[@]}")
set -e
wait "$tail_reader"

fail() { echo "huge_line: $*" >&2; exit 1; }

# pakto first: a generator whose reader died ends on a broken pipe.
[ "${statuses[1]}" = 0 ] || fail "pakto ended with status ${statuses[1]}"
[ "${statuses[0]}" = 0 ] || fail "the generator failed with status ${statuses[0]}"
# The broken line "s:=", justified to 78 columns, and its newline; the run;
# a newline; ";end." and its newline.
expected_size=$((79 + run_bytes + 7))
size=$(tr -d ' ' < "$work/size")
[ "$size" = "$expected_size" ] ||
  fail "the output has $size bytes, not $expected_size"
{ printf '%s' "${part: -57}"; printf '\n;end.\n'; } > "$work/expected_tail"
cmp -s "$work/tail" "$work/expected_tail" ||
  fail "the output does not end in the run's last bytes, a newline and ;end."
peak=""
if [ -s "$work/peak" ]; then
  peak_kib=$(tail -n 1 "$work/peak")
  [ "$peak_kib" -lt 65536 ] || fail "pakto took $peak_kib KiB at its peak"
  peak=", in $peak_kib KiB at the peak"
fi
echo "huge_line: $run_bytes bytes of one line passed whole$peak"
