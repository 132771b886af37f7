#!/usr/bin/env bash
# tree_roundtrip.sh PAKTO PAKTO_TOKENS [ROOT...]
#
# The slow round trip, not run by ctest: the check of roundtrip.sh over
# every source file of real trees that no test here was written from. CI
# runs it under two option sets (OPTION_SETS below).
# Every Pascal file (*.pas *.pp *.p *.inc *.lpr *.dpr *.dpk) and every
# Modula-2 file (*.mod *.def, read with -m) under the ROOTs, in any letter
# case, is compacted by PAKTO under each option set of the table below, and
# the compacted text must scan back with PAKTO_TOKENS to the tokens of the
# original (under -s, the original's less the comments -s drops).
#
# ROOTs default to the newest /usr/share/fpcsrc/* (Debian: fpc-source) and
# the library sources of GNU Modula-2 (`gm2 -print-file-name=m2`, Debian:
# libgm2-*-dev). JOBS in the environment sets how many files are checked
# at once (default: nproc); OPTION_SETS, when set, the option sets instead
# of the table below, separated by commas ("" for none: OPTION_SETS=',-s -c').
#
# It prints a table of how many files came back the same, differed or were
# refused under each option set, then every file that differs (option set
# and the first differing token lines, original "<" and compacted ">"),
# then every file pakto refuses, with pakto's message.
#
# Exit status: 0 when no file differs (a refusal is reported, not failed:
# pakto stops at malformed input, and a large tree holds some, such as a
# string literal left open at its line end), 1 when one does, 2 on a usage
# error, 77 when there is no tree to read.
set -u

usage() {
    echo "usage: $0 PAKTO PAKTO_TOKENS [ROOT...]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
abspath() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "$(pwd)" "$1" ;; esac; }
pakto=$(abspath "$1") tokens=$(abspath "$2")
{ [ -x "$pakto" ] && [ -x "$tokens" ]; } || usage
shift 2

roots=("$@")
if [ ${#roots[@]} -eq 0 ]; then
    fpcsrc=$(find /usr/share/fpcsrc -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort -V | tail -n 1)
    [ -n "$fpcsrc" ] && roots+=("$fpcsrc")
    m2lib=$(gm2 -print-file-name=m2 2>/dev/null)
    [ -n "$m2lib" ] && [ -d "$m2lib" ] && roots+=("$m2lib")
fi
for root in "${roots[@]}"; do
    [ -d "$root" ] || { echo "tree_roundtrip.sh: '$root' is not a directory" >&2; exit 2; }
done
[ ${#roots[@]} -gt 0 ] || {
    echo "tree_roundtrip.sh: no tree to read (Debian: fpc-source, libgm2-12-dev)" >&2
    exit 77
}
jobs=${JOBS:-$(nproc)}

# The option sets; -m is added for Modula-2.
option_sets=("" "-r1" "-r2" "-r20" "-r78 -b -c" "-c -r30" "-s" "-s -r1 -b -c" "-s -c -r40"
             "-t4 -r30" "-r512")
if [ -n "${OPTION_SETS+set}" ]; then
    IFS=, read -r -a option_sets <<<"$OPTION_SETS,"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tree_roundtrip.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# first_difference: the start of a diff of two token lists, each token
# line cut to a window around the first byte where the first line removed
# and the first line added differ (comments run to many kilobytes).
first_difference() {
    head -n 12 | awk '
        function flush(   i, l, at, from) {
            at = 1
            while (at <= length(old) && substr(old, at, 1) == substr(new, at, 1)) at++
            from = at > 100 ? at - 60 : 1
            for (i = 1; i <= n; i++) {
                l = line[i]
                if (l ~ /^[<>] /)
                    l = substr(l, 1, 2) (from > 1 ? "..." : "") substr(l, from + 2, 160) \
                        (length(l) > from + 161 ? "..." : "")
                print l
            }
            n = 0; old = ""; new = ""
        }
        # A hunk begins with its line numbers.
        /^[0-9]/ { flush() }
        { line[++n] = $0 }
        /^< / && old == "" { old = substr($0, 3) }
        /^> / && new == "" { new = substr($0, 3) }
        END { flush() }'
}

# check FILE: one line "RESULT<tab>SET<tab>DIR<tab>FILE<tab>MESSAGE" for
# each option set (SET is its index in the table), RESULT one of
#   same     the compacted text scans back to the same tokens
#   differ   it does not; DIR/detail.SET holds the first differing lines
#   refused  pakto stopped with a diagnostic, MESSAGE
check() {
    local file=$1 dir mode=() k options expected message differs=0
    dir=$(mktemp -d "$work/file.XXXXXX") || return
    case ${file,,} in *.mod | *.def) mode=(-m) ;; esac
    mapfile -t option_sets <<<"$OPTION_SETS_TEXT"
    "$tokens" "${mode[@]}" "$file" >"$dir/plain" 2>"$dir/plain.err"
    "$tokens" "${mode[@]}" -s "$file" >"$dir/stripped" 2>/dev/null
    for k in "${!option_sets[@]}"; do
        options=${option_sets[$k]}
        expected=$dir/plain
        [[ " $options " == *" -s "* ]] && expected=$dir/stripped
        # shellcheck disable=SC2086  # the option set is a list of words
        if ! timeout 60 "$pakto" "${mode[@]}" $options <"$file" >"$dir/compacted" 2>"$dir/pakto.err"; then
            message=$(head -n 1 "$dir/pakto.err" | tr '\t' ' ')
            printf 'refused\t%s\t%s\t%s\t%s\n' "$k" "$dir" "$file" "${message:-no message}"
            continue
        fi
        "$tokens" "${mode[@]}" "$dir/compacted" >"$dir/again" 2>&1
        if [ -s "$dir/plain.err" ]; then
            { echo "pakto accepts it, but the original does not scan:"; cat "$dir/plain.err"; } \
                >"$dir/detail.$k"
        elif cmp -s "$expected" "$dir/again"; then
            printf 'same\t%s\t%s\t%s\t\n' "$k" "$dir" "$file"
            continue
        else
            diff "$expected" "$dir/again" | first_difference >"$dir/detail.$k"
        fi
        printf 'differ\t%s\t%s\t%s\t\n' "$k" "$dir" "$file"
        differs=1
    done
    if [ "$differs" -eq 0 ]; then
        rm -rf "$dir"
    else
        rm -f "$dir/plain" "$dir/stripped" "$dir/compacted" "$dir/again"
    fi
}
# Arrays are not exported: each worker reads the table from this text.
OPTION_SETS_TEXT=$(printf '%s\n' "${option_sets[@]}")
export -f check first_difference
export pakto tokens work OPTION_SETS_TEXT

find "${roots[@]}" -type f \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.p' -o -iname '*.inc' \
    -o -iname '*.lpr' -o -iname '*.dpr' -o -iname '*.dpk' -o -iname '*.mod' -o -iname '*.def' \) \
    -print0 | sort -z | xargs -0 -P "$jobs" -n 1 bash -c 'check "$1"' _ >"$work/results"

tab=$(printf '\t')
total=$(cut -f 4 "$work/results" | sort -u | wc -l)
modula=$(cut -f 4 "$work/results" | sort -u | grep -c -i -E '\.(mod|def)$')
echo "Round trip over $total files ($((total - modula)) Pascal, $modula Modula-2) under"
printf '  %s\n' "${roots[@]}"
echo
printf '  %-16s %7s %7s %8s\n' "option set" same differ refused
for k in "${!option_sets[@]}"; do
    printf '  %-16s %7d %7d %8d\n' "[${option_sets[$k]}]" \
        "$(grep -c "^same$tab$k$tab" "$work/results")" \
        "$(grep -c "^differ$tab$k$tab" "$work/results")" \
        "$(grep -c "^refused$tab$k$tab" "$work/results")"
done

differing=$(grep "^differ$tab" "$work/results" | cut -f 4 | sort -u | wc -l)
if [ "$differing" -gt 0 ]; then
    echo
    echo "Files that differ ($differing), each with the option sets it differs under"
    echo "and the first differing tokens, original (<) and compacted (>), once for"
    echo "the sets that show the same:"
    # Grouped by file, and within a file by the text of the difference.
    grep "^differ$tab" "$work/results" | sort -t "$tab" -k 4,4 -k 2,2n |
        while IFS=$tab read -r _ k dir file _; do
            printf '%s\t%s\t%s\t%s\n' "$file" "$k" "$dir" "$(md5sum <"$dir/detail.$k" | cut -c 1-32)"
        done |
        awk -F "$tab" -v table="$OPTION_SETS_TEXT" '
            BEGIN { split(table, name, "\n") }
            { if ($1 != file) { flush(); file = $1; groups = 0; delete sets; delete dirs }
              if (!($4 in sets)) { order[++groups] = $4; dirs[$4] = $3 "/detail." $2 }
              sets[$4] = sets[$4] (sets[$4] == "" ? "" : " ") "[" name[$2 + 1] "]" }
            function flush(   g, h, l) {
                if (file == "") return
                print "  " file
                for (g = 1; g <= groups; g++) {
                    h = order[g]
                    print "    " sets[h]
                    while ((getline l < dirs[h]) > 0) print "      | " l
                    close(dirs[h])
                }
            }
            END { flush() }'
fi

refusing=$(grep "^refused$tab" "$work/results" | cut -f 4 | sort -u | wc -l)
if [ "$refusing" -gt 0 ]; then
    echo
    echo "Files pakto refuses ($refusing):"
    # One line per file and message, with the option sets it was given
    # under when not all of them.
    grep "^refused$tab" "$work/results" | sort -t "$tab" -k 4,4 -k 2,2n |
        awk -F "$tab" -v sets="${#option_sets[@]}" -v table="$OPTION_SETS_TEXT" '
            BEGIN { split(table, name, "\n") }
            function flush() {
                if (key == "") return
                printf "  %s: %s%s\n", file, msg, (count == sets ? "" : " under " list)
            }
            { k = $4 FS $5
              if (k != key) { flush(); key = k; file = $4; msg = $5; count = 0; list = "" }
              count++; list = list (list == "" ? "" : " ") "[" name[$2 + 1] "]" }
            END { flush() }'
fi
[ "$differing" -eq 0 ]
