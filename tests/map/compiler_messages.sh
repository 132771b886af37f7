#!/usr/bin/env bash
# Real compilers' messages about a compacted program, translated through
# its map, point where the same message about the source points.
#
# For each program (a Pascal one with fpc, a Modula-2 one with gm2 under
# -m), an undefined identifier is put at a chosen place of the source: in
# turn after each of the first lines that hold only "begin" (any case).
# The source and its compacted text are compiled; the first error about the
# identifier in the second, translated, must name the source's file and
# line, and a column inside the identifier: its first, where both
# compilers point, since a token's first byte maps exactly. Then a run-time error: a small
# program built with -gl divides by zero, and the backtrace of the
# compacted program, translated, must give the lines of the source's (at
# -r1, a token a line: a backtrace names lines, no columns).
#
#   compiler_messages.sh PAKTO PROGRAMS_DIR
#
# Exit status 0 when all hold, 1 on a fault, 77 (skipped) without fpc.
set -u
pakto=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
programs=$(cd "$2" && pwd)
command -v fpc >/dev/null || { echo "fpc is missing: skipped"; exit 77; }
have_gm2=0
command -v gm2 >/dev/null && have_gm2=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0 checked=0
fail() { echo "FAIL: $*"; failed=1; }
NAME=zqundefined

# The dialect flags a program names in its first line, as the compiler
# proof reads them.
flags_of() {
  sed -n '1s/^[{(]\**[[:space:]]*proof flags:[[:space:]]*\([^*}]*[^*}[:space:]]\)[[:space:]]*\**[})][[:space:]]*$/\1/p' "$1"
}

# compile FILE FLAGS...: the compiler's messages.
compile() {
  local file=$1
  shift
  case $file in
    *.mod) (cd "$(dirname "$file")" && env -u LIBRARY_PATH timeout 120 gm2 "$@" -c "$(basename "$file")" 2>&1) ;;
    *) (cd "$(dirname "$file")" && timeout 120 fpc "$@" "$(basename "$file")" 2>&1) ;;
  esac
}

# The file, line and column of the first message about NAME, as
# "FILE LINE COLUMN", from either convention.
first_location() {
  grep -m1 "$NAME" | sed -n \
    -e 's/^\([^ (:]*\)(\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' \
    -e 's/^\([^ (:]*\):\([0-9]*\):\([0-9]*\):.*/\1 \2 \3/p'
}

for program in "$programs"/*.pas "$programs"/*.mod; do
  [ -f "$program" ] || continue
  base=$(basename "$program")
  options=() compiler_flags=()
  case $base in
    *.mod)
      [ $have_gm2 = 1 ] || continue
      options=(-m)
      read -r -a compiler_flags <<<"$(flags_of "$program")"
      [ ${#compiler_flags[@]} -eq 0 ] && compiler_flags=(-fpim) ;;
    *)
      read -r -a compiler_flags <<<"$(flags_of "$program")"
      [ ${#compiler_flags[@]} -eq 0 ] && compiler_flags=(-Mtp) ;;
  esac
  # The places: lines that hold "begin" alone, the first three.
  mapfile -t places < <(grep -n -i '^[[:space:]]*begin[[:space:]]*$' "$program" | head -3 | cut -d: -f1)
  for place in "${places[@]}"; do
    rm -rf src min && mkdir src min
    awk -v at="$place" -v name="$NAME" '{ if (NR == at) print $0 " " name ";"; else print }' \
      "$program" >"src/$base"
    "$pakto" "${options[@]}" --map="min/$base.map" "src/$base" >"min/$base" || {
      fail "$base: pakto failed"; continue; }
    want=$(compile "src/$base" "${compiler_flags[@]}" | first_location)
    got_raw=$(compile "min/$base" "${compiler_flags[@]}" | grep -m1 "$NAME")
    [ -n "$want" ] || continue  # the compiler did not get that far
    if [ -z "$got_raw" ]; then
      fail "$base, line $place: no message about $NAME for the compacted text"
      continue
    fi
    got=$(printf '%s\n' "$got_raw" | "$pakto" --translate="min/$base.map" | first_location)
    read -r want_file want_line want_column <<<"$want"
    read -r got_file got_line got_column <<<"$got"
    checked=$((checked + 1))
    if [ "$(basename "${got_file:-}")" != "$(basename "$want_file")" ] || [ "${got_line:-}" != "$want_line" ] ||
       [ "${got_column:-0}" != "$want_column" ]; then
      fail "$base, line $place: the source's message is at $want, the translated one at ${got:-nothing} ($got_raw)"
    fi
  done
done

# A run-time error's backtrace.
mkdir -p rt/min
cat >rt/rt.pas <<'PASCAL'
program rt;
var i: integer;
procedure boom;
begin
  i := 0;
  writeln(10 div i)
end;
begin
  boom
end.
PASCAL
"$pakto" -r1 --map=rt/min/rt.pas.map rt/rt.pas >rt/min/rt.pas
compile rt/rt.pas -Mtp -gl >/dev/null
compile rt/min/rt.pas -Mtp -gl >/dev/null
want=$(cd rt && ./rt 2>&1 | grep -o 'line [0-9]* of [^ ]*')
got=$(cd rt/min && ./rt 2>&1 | "$pakto" --translate=rt.pas.map | grep -o 'line [0-9]* of [^ ]*' |
  sed 's| of rt/| of |')
checked=$((checked + 1))
if [ -z "$want" ] || [ "$want" != "$got" ]; then
  fail "backtrace: the source's is '$want', the translated one '$got'"
fi
echo "$checked locations checked"
exit $failed
