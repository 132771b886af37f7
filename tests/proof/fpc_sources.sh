#!/usr/bin/env bash
# fpc_sources.sh PAKTO_BINARY [SOURCE_ROOT] [JOBS]
#
# The slow check, not run by ctest or CI: the compiler proof over a large
# body of real code that no test here was written from, the Free Pascal
# sources that Debian's fpc-source package installs (SOURCE_ROOT, by
# default the newest /usr/share/fpcsrc/*). Every *.pp and *.pas file under
# it is compiled twice with fpc, as it is and after `PAKTO_BINARY` has
# compacted it; each copy sits alone in a folder of its own, with the
# file's own folder on the unit and include paths (so its include files and
# neighbouring units are found, uncompacted). The file's own directives
# choose its mode.
#
# It prints how many files compile before and after compaction, how many
# of those that compile both times give the same object file, and the
# names of the files that compile only before, or differ, or that pakto
# refuses although they compile, with the compiler's or pakto's first
# error. JOBS compilations run at once (default: nproc). PAKTO_OPTIONS in
# the environment are given to pakto (say "-s -r20"; default: none).
#
# Exit status: 0 when every file that compiles before compiles after to
# the same object, 1 otherwise, 2 on a usage error, 77 without fpc.
set -u

usage() {
    echo "usage: $0 PAKTO_BINARY [SOURCE_ROOT] [JOBS]" >&2
    exit 2
}
[ $# -ge 1 ] && [ $# -le 3 ] || usage
pakto=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$pakto" ] || usage
root=${2:-}
if [ -z "$root" ]; then
    root=$(find /usr/share/fpcsrc -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort -V | tail -n 1)
fi
[ -n "$root" ] && [ -d "$root" ] || {
    echo "fpc_sources.sh: no Free Pascal sources (Debian: apt-get install fpc-source)" >&2
    exit 77
}
jobs=${3:-$(nproc)}
command -v fpc >/dev/null 2>&1 || { echo "fpc_sources.sh: fpc not found" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/fpc_sources.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# check N FILE: compile FILE as it is and compacted, in $work/N; print one
# line "RESULT<tab>FILE<tab>DETAIL", RESULT being one of
#   same      both compile, to the same object file
#   differ    both compile, to different object files
#   lost      compiles before only
#   gained    compiles after only
#   neither   compiles neither time
#   refused   pakto stopped with a diagnostic on a file that compiles
#   rejected  pakto stopped with a diagnostic on a file that does not
check() {
    local n=$1 file=$2 dir name sides=(before after)
    dir=$(dirname "$file")
    name=$(basename "$file")
    mkdir -p "$work/$n/before" "$work/$n/after"
    cp "$file" "$work/$n/before/$name"
    # shellcheck disable=SC2086  # the options are words, split on purpose
    "$pakto" $pakto_options <"$file" >"$work/$n/after/$name" 2>"$work/$n/pakto.err" || sides=(before)
    local side object_before="" object_after=""
    for side in "${sides[@]}"; do
        (cd "$work/$n/$side" &&
            timeout 120 fpc -g- -v0 -Fu"$dir" -Fi"$dir" -FU. -FE. "$name") \
            >"$work/$n/$side.log" 2>&1 &&
            eval "object_$side=\$(find \"\$work/\$n/\$side\" -maxdepth 1 -iname \"\${name%.*}.o\" -print -quit)"
    done
    local result detail=""
    if [ ${#sides[@]} = 1 ]; then
        result=rejected
        [ -n "$object_before" ] && result=refused
        detail=$(head -n 1 "$work/$n/pakto.err")
    elif [ -n "$object_before" ] && [ -n "$object_after" ]; then
        result=same
        cmp -s "$object_before" "$object_after" || result=differ
    elif [ -n "$object_before" ]; then
        result=lost
        detail=$(grep -m 1 -E -i 'error|fatal' "$work/$n/after.log")
    elif [ -n "$object_after" ]; then
        result=gained
    else
        result=neither
    fi
    printf '%s\t%s\t%s\n' "$result" "$file" "$detail"
    rm -rf "${work:?}/$n"
}
export -f check
pakto_options=${PAKTO_OPTIONS:-}
export pakto work pakto_options

find "$root" -type f \( -name '*.pp' -o -name '*.pas' \) | sort | awk '{ print NR "\t" $0 }' |
    xargs -P "$jobs" -d '\n' -n 1 bash -c 'IFS=$(printf "\t") read -r n f <<<"$1"; check "$n" "$f"' _ \
        >"$work/results"

count() { grep -c "^$1	" "$work/results"; }
total=$(wc -l <"$work/results")
same=$(count same) differ=$(count differ) lost=$(count lost)
gained=$(count gained) neither=$(count neither) refused=$(count refused)
rejected=$(count rejected)
before=$((same + differ + lost + refused))
after=$((same + differ + gained))

echo "Free Pascal sources under $root: $total files, pakto ${pakto_options:-without options}"
echo "  compile before compaction: $before"
echo "  compile after compaction:  $after"
echo "  same object file:          $same"
echo "  different object file:     $differ"
echo "  compile before only:       $lost"
echo "  compile after only:        $gained"
echo "  compile neither time:      $neither"
echo "  refused by pakto:          $refused (and $rejected that compile neither)"
for kind in lost differ refused; do
    grep "^$kind	" "$work/results" | sort -t "$(printf '\t')" -k 2 | sed "s/^/  /"
done
[ "$lost" -eq 0 ] && [ "$differ" -eq 0 ] && [ "$refused" -eq 0 ]
