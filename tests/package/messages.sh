#!/usr/bin/env bash
# The messages the documents list are the messages the program writes.
#
# The program is run in every situation that makes it write to standard
# error. What it writes is compared with
#   - the DIAGNOSTICS section of the manual page: the usage text is the .EX
#     display there, and every other message is the tag line of a .TP entry,
#     with its variable parts in italics;
#   - the table of the "Messages" section of README.md: every message is a
#     code span in the first column, with its variable parts written as the
#     words PROGRAM, LETTER, N, VALUE, NAME, LINE, TEXT or WORD.
# Each message written must match exactly one entry of each document (or,
# of the entries it matches, exactly one is the most specific, with the
# most bytes of fixed text: "can't write standard output" before "can't
# write NAME: TEXT", "can't read NAME: TEXT" before "can't read NAME"), and each entry
# must be matched by some message. Besides, the manual must say
# which messages end without a newline and which are followed by the usage
# text, and the README's exit status, where its row gives a number, must be
# the status the program exits with.
#
# usage: messages.sh PAKTO PAKTO.1 README.md FAULT_SHIM
# (FAULT_SHIM: the tests' library that makes chosen system calls fail, for
# the messages of failures that can't be brought about otherwise)
set -u
export LC_ALL=C
if [ $# -ne 4 ]; then
  echo "usage: $0 PAKTO PAKTO.1 README.md FAULT_SHIM" >&2
  exit 2
fi
pakto=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
manpage=$2 readme=$3 shim=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# ---------------------------------------------------------------- documents

# Roff text to plain text. Italic runs become the placeholder byte \001.
unroff() {
  sed -e 's/\\e/\x02/g' \
      -e 's/\\fI[^\\]*\\f[BRP]/\x01/g' -e 's/\\fI[^\\]*$/\x01/' \
      -e 's/\\f[BRPI]//g' \
      -e 's/\\-/-/g; s/\\(aq/'"'"'/g; s/\\(dq/"/g; s/\\(ha/^/g; s/\\(ti/~/g' \
      -e 's/\\&//g; s/\\|//g; s/\\^//g; s/\\~/ /g; s/\\ / /g' \
      -e 's/\x02/\\/g'
}

# A text with placeholder bytes to a bash pattern: literal text quoted with
# backslashes (bash matches [[ == ]] patterns as with extglob), each
# placeholder a "*".
to_pattern() {
  local text=$1 out="" c i
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      $'\001') out+="*" ;;
      [][\\*?\(\)\|!@+]) out+="\\$c" ;;
      *) out+=$c ;;
    esac
  done
  printf '%s' "$out"
}

# The DIAGNOSTICS section of the manual page, as lines "U<tab>usage line",
# "T<tab>message tag" and "D<tab>description text of the last tag".
awk '
  /^\.SH/ { in_diag = ($0 ~ /^\.SH "?DIAGNOSTICS"?$/); next }
  !in_diag { next }
  /^\.EX/ { if (!usage_done) in_usage = 1; next }
  /^\.EE/ { if (in_usage) usage_done = 1; in_usage = 0; next }
  in_usage { print "U\t" $0; next }
  /^\.TP/ { want_tag = 1; in_desc = 0; next }
  want_tag { print "T\t" $0; want_tag = 0; in_desc = 1; next }
  /^\.(PP|SS|IP|RS|RE|LP|P)( |$)/ { in_desc = 0; next }
  in_desc { line = $0; sub(/^\.[A-Z]+ /, "", line); print "D\t" line }
' "$manpage" > "$work/manual.raw"

usage_lines=() man_text=() man_pattern=() man_desc=() man_fixed=()
while IFS=$'\t' read -r kind text; do
  plain=$(printf '%s\n' "$text" | unroff)
  case $kind in
    U) usage_lines+=("$(to_pattern "$plain")") ;;
    T) man_text+=("${plain//$'\001'/*}"); man_pattern+=("$(to_pattern "$plain")"); man_desc+=("")
       vars=${plain//[!$'\001']/}; man_fixed+=("$((${#plain} - ${#vars}))") ;;
    D) man_desc[${#man_desc[@]} - 1]+=" $plain" ;;
  esac
done < "$work/manual.raw"
[ ${#usage_lines[@]} -gt 0 ] || fail "the manual's DIAGNOSTICS section shows no usage text (.EX display)"
[ ${#man_pattern[@]} -gt 0 ] || fail "the manual's DIAGNOSTICS section lists no message (.TP entries)"

# The README's message table: "pattern<tab>row number<tab>status cell".
placeholders=" PROGRAM LETTER N VALUE NAME LINE TEXT WORD "
readme_text=() readme_pattern=() readme_status=() readme_fixed=()
awk '
  /^#+ / { if (level && length($1) <= level) level = 0
           if (!level && tolower($0) ~ /messages/) level = length($1); next }
  level && /^\|/ { print }
' "$readme" > "$work/readme.rows"
row=0
while IFS= read -r line; do
  row=$((row + 1))
  [[ $line =~ ^\|[[:space:]:-]+\| ]] && continue        # the rule under the header
  [ $row = 1 ] && continue                               # the header
  cells=${line#|}
  first=${cells%%|*}
  status=${cells%|}; status=${status##*|}; status=${status# }
  spans=$first
  while [[ $spans =~ \`([^\`]*)\`(.*)$ ]]; do
    span=${BASH_REMATCH[1]} spans=${BASH_REMATCH[2]} plain=""
    rest=$span
    while [[ $rest =~ ^([^A-Z]*)([A-Z]+)(.*)$ ]]; do
      plain+=${BASH_REMATCH[1]}
      if [[ $placeholders == *" ${BASH_REMATCH[2]} "* ]]; then plain+=$'\001'
      else plain+=${BASH_REMATCH[2]}; fi
      rest=${BASH_REMATCH[3]}
    done
    plain+=$rest
    readme_text+=("$span"); readme_pattern+=("$(to_pattern "$plain")")
    vars=${plain//[!$'\001']/}; readme_fixed+=("$((${#plain} - ${#vars}))")
    readme_status+=("$status|$line")
  done
done < "$work/readme.rows"
[ ${#readme_pattern[@]} -gt 0 ] || fail "README.md has no message table in a Messages section"

# Of the entries hit (indexes), the one with the fewest variable parts when
# it is the only one with that few; sets "hits" to it alone.
most_specific() { # name of the array of fixed bytes, then the hits
  local -n counts=$1; shift
  local best=-1 t n=0
  for t in "$@"; do
    if [ "$best" = -1 ] || [ "${counts[t]}" -gt "${counts[best]}" ]; then best=$t; n=1
    elif [ "${counts[t]}" = "${counts[best]}" ]; then n=$((n + 1)); fi
  done
  hits=("$@")
  [ "$n" = 1 ] && hits=("$best")
}

# ------------------------------------------------------------------- inputs

cd "$work" || exit 1
a_run() { printf "%*s" "$1" "" | tr ' ' "$2"; }
printf 'program p; begin writeln(1) end.\n' > ok.pas
{ printf 'x\n'; a_run 1024 a; printf '\n'; } > long_identifier.pas
{ printf "x := '"; a_run 1022 a; printf "';\n"; } > long_string.pas
printf 'x := 1;\n{ never closed\n' > eof_comment.pas
{ printf '{'; a_run 1023 a; printf '}\n'; } > long_comment.pas
printf "x := 'never closed" > eof_string.pas
printf "x := 'open\ny := 2;\n" > string_across.pas
{ a_run 1024 1; printf '\n'; } > long_number.pas
{ printf '$'; a_run 1023 F; printf '\n'; } > long_hex.pas
printf 'x := 12AB;\n' > bad_number.mod
{ printf 'asm\n'; a_run 1024 x; printf '\nend\n'; } > long_asm_line.pas
printf 'asm\n  mov ax, 1\n' > eof_asm.pas
# The tree mode (-o): a folder with a good file and a malformed one, and
# an operand folder inside the output folder.
mkdir -p tree inside/src inside/x/src
cp ok.pas tree/ok.pas
cp eof_comment.pas tree/bad.pas
cp ok.pas inside/src/ok.pas
# An output folder that holds an output whose input is gone.
mkdir -p stale_out
printf 'x\n' > stale_out/gone.pas
# A link whose ".." is another folder than the name shows, holding another
# tree/ok.pas.
mkdir -p elsewhere/tree elsewhere/down
cp eof_string.pas elsewhere/tree/ok.pas
ln -s elsewhere/down up

# Maps: one that is no map.
printf 'not a map' > bad.map

# Each case: a name and the arguments; standard input is empty.
cases=(
  "help|-h"
  "help_upper|-H"
  "help_question|-?"
  "illegal_option|-x ok.pas"
  "unrecognized_option|--width=40 ok.pas"
  "missing_r|-r"
  "missing_t|-t"
  "right_large|-r513 ok.pas"
  "right_small|-r0 ok.pas"
  "tab_large|-t600 ok.pas"
  "tab_small|-t0 ok.pas"
  "right_invalid|-rabc ok.pas"
  "tab_invalid|-tabc ok.pas"
  "unreadable|no_such_file ok.pas"
  "unwritable|ok.pas"
  "long_identifier|long_identifier.pas"
  "long_string|long_string.pas"
  "eof_comment|eof_comment.pas"
  "long_comment|long_comment.pas"
  "eof_string|eof_string.pas"
  "string_across|string_across.pas"
  "long_number|long_number.pas"
  "long_hex|long_hex.pas"
  "bad_number|-m bad_number.mod"
  "long_asm_line|long_asm_line.pas"
  "eof_asm|eof_asm.pas"
  "missing_o|-o"
  "missing_j|-j"
  "workers_no_number|-jall ok.pas"
  "workers_range|-j0 ok.pas"
  "tree_no_folder_name|-o"
  "tree_no_operand|-o tree_out"
  "tree_malformed|-o tree_out tree"
  "tree_unreadable|-o tree_out no_such_file"
  "tree_unwritable|-o ok.pas tree/ok.pas"
  "tree_over_input|-o tree tree/ok.pas"
  "tree_inside_walked|-o inside/x inside/src inside/x/src"
  "tree_standard_input|-o tree_out -"
  "tree_twice|-o tree_out tree/ok.pas tree/ok.pas"
  "tree_one_output_for_two|-o tree_out tree/ok.pas up/../tree/ok.pas"
  "tree_stale|-o stale_out tree/ok.pas tree"
  "tree_stale_deleted|--delete -o stale_out tree"
  "tree_stale_undeletable|--delete -o stale_out tree"
  "map_no_name|--map ok.pas"
  "map_name_under_o|-o tree_out --map=x.map ok.pas"
  "map_unwritable|--map=ok.pas/x.map ok.pas"
  "translate_no_map|--translate="
  "translate_operand|--translate=bad.map ok.pas"
  "translate_bad_map|--translate=bad.map"
  "translate_missing_map|--translate=no_such.map"
)

# ------------------------------------------------------------------- checks

man_used=() readme_used=()
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a args <<< "${entry#*|}"
  [ "$name" = tree_no_folder_name ] && args=(-o "" ok.pas)  # an empty word
  out=/dev/null
  if [ "$name" = unwritable ]; then
    [ -w /dev/full ] || { fail "no /dev/full to test a write error"; continue; }
    out=/dev/full
  fi
  faults=()
  if [ "$name" = tree_stale_undeletable ]; then
    printf 'x\n' > stale_out/gone.pas
    faults=(env LD_PRELOAD="$shim" PAKTO_FAIL_UNLINK=1
            ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0")
  fi
  # Run by the name "pakto", so that the option messages begin with it.
  ("${faults[@]}" bash -c 'exec -a pakto "$0" "$@"' "$pakto" "${args[@]}") < /dev/null > "$out" 2> err
  status=$?
  err=$(cat err; printf x); err=${err%x}
  if [ -z "$err" ]; then
    fail "[$name] pakto ${args[*]}: nothing on standard error"
    continue
  fi
  newline=yes
  [[ $err == *$'\n' ]] || newline=no
  mapfile -t lines < err

  # The usage text, when it ends the output, is checked and taken off.
  with_usage=no
  nu=${#usage_lines[@]} nl=${#lines[@]}
  if [ "$nu" -gt 0 ] && [ "$nl" -ge "$nu" ]; then
    with_usage=yes
    for ((i = 0; i < nu; i++)); do
      # shellcheck disable=SC2053  # the right side is a pattern
      [[ ${lines[nl - nu + i]} == ${usage_lines[i]} ]] || { with_usage=no; break; }
    done
    [ $with_usage = yes ] && lines=("${lines[@]:0:nl-nu}")
  fi
  case $name in
    help*)
      [ $with_usage = yes ] && [ ${#lines[@]} = 0 ] ||
        fail "[$name] pakto ${args[*]} does not write the usage text of the manual, and only that"
      [[ ${err:0:200} == *$'v0.01\x83\xc0''2 by'* ]] ||
        fail "[$name] the first line of the usage text lacks the bytes 0x83 0xC0"
      continue ;;
  esac

  for ((l = 0; l < ${#lines[@]}; l++)); do
    message=${lines[l]}
    last=no
    [ $l = $((${#lines[@]} - 1)) ] && last=yes

    # The manual page.
    hits=()
    for ((t = 0; t < ${#man_pattern[@]}; t++)); do
      # shellcheck disable=SC2053
      [[ $message == ${man_pattern[t]} ]] && hits+=("$t")
    done
    [ ${#hits[@]} -gt 1 ] && most_specific man_fixed "${hits[@]}"
    if [ ${#hits[@]} != 1 ]; then
      fail "[$name] \"$message\" matches ${#hits[@]} messages of the manual's DIAGNOSTICS, not one"
    else
      t=${hits[0]}
      man_used[t]=1
      desc=${man_desc[t]}
      if [ $last = yes ] && [ $newline = no ] && [ $with_usage = no ]; then
        [[ $desc == *"without a newline"* ]] ||
          fail "the manual does not say that \"${man_text[t]}\" ends without a newline"
      elif [[ $desc == *"without a newline"* ]]; then
        fail "the manual says that \"${man_text[t]}\" ends without a newline, but it ends with one"
      fi
      if [ $with_usage = yes ] && [ $last = yes ]; then
        [[ $desc == *"usage text follows"* ]] ||
          fail "the manual does not say that the usage text follows \"${man_text[t]}\""
      elif [[ $desc == *"usage text follows"* ]]; then
        fail "the manual says that the usage text follows \"${man_text[t]}\", but it does not"
      fi
    fi

    # README.md.
    hits=()
    for ((t = 0; t < ${#readme_pattern[@]}; t++)); do
      # shellcheck disable=SC2053
      [[ $message == ${readme_pattern[t]} ]] && hits+=("$t")
    done
    [ ${#hits[@]} -gt 1 ] && most_specific readme_fixed "${hits[@]}"
    if [ ${#hits[@]} != 1 ]; then
      fail "[$name] \"$message\" matches ${#hits[@]} messages of the README's table, not one"
    else
      t=${hits[0]}
      readme_used[t]=1
      row_status=${readme_status[t]%%|*} row_line=${readme_status[t]#*|}
      if [[ $row_status =~ ^([0-9]+) ]] && [ "${BASH_REMATCH[1]}" != "$status" ]; then
        fail "[$name] README gives exit status ${BASH_REMATCH[1]} for \"${readme_text[t]}\", pakto exits with $status"
      fi
      if [ $last = yes ] && [ $newline = no ] && [ $with_usage = no ] &&
         [[ $row_line != *"newline"* ]]; then
        fail "README does not say that \"${readme_text[t]}\" ends without a newline"
      fi
    fi
  done
done

# --help writes the same usage text to standard output, and nothing to
# standard error; --version names the version of the manual's title line.
(exec -a pakto "$pakto" --help) < /dev/null > out 2> err
status=$?
mapfile -t lines < out
same=yes
[ ${#lines[@]} = ${#usage_lines[@]} ] || same=no
for ((i = 0; i < ${#lines[@]}; i++)); do
  # shellcheck disable=SC2053  # the right side is a pattern
  [[ ${lines[i]} == ${usage_lines[i]} ]] || same=no
done
[ $same = yes ] && [ $status = 0 ] && [ ! -s err ] ||
  fail "pakto --help does not write the usage text of the manual to standard output alone, with status 0"
version=$(sed -n 's/^\.TH PAKTO 1 [^ ]* "pakto \([^"]*\)".*/\1/p' "$manpage")
[ "$("$pakto" --version 2>&1)" = "pakto $version" ] ||
  fail "pakto --version does not print \"pakto $version\", the version of the manual's title line"

for ((t = 0; t < ${#man_pattern[@]}; t++)); do
  [ -n "${man_used[t]:-}" ] ||
    fail "the manual lists \"${man_text[t]}\", which no situation produces"
done
for ((t = 0; t < ${#readme_pattern[@]}; t++)); do
  [ -n "${readme_used[t]:-}" ] ||
    fail "README.md lists \"${readme_text[t]}\", which no situation produces"
done

[ $failed = 0 ] && echo "messages: the manual page and README.md list exactly what pakto writes"
exit $failed
