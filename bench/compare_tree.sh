#!/usr/bin/env bash
# compare_tree.sh OLD_BINARY NEW_BINARY [ROOT]
#
# Does a new build of pakto format real code exactly as an old one does?
# Every *.pas *.pp *.inc *.lpr *.dpr file under ROOT (any letter case;
# default /usr/share/fpcsrc/3.2.2, Free Pascal's sources) is given to both
# binaries on standard input under each of the option sets
#
#     (none)   -s   -r20 -b -c   -m
#
# (-m on these Pascal files too: it reads them by the Modula-2 rules, which
# is a test of the same code paths on other input), and every *.mod and
# *.def file of GNU Modula-2's library, where installed (M2_ROOT, by default
# `gm2 -print-file-name=m2`, else /usr/lib/gcc/*/*/m2), under -m.  A run's
# standard output, standard error and exit status must be the same, byte
# for byte, for both binaries; each binary runs as "pakto" (its argv[0], found on
# PATH), so a message that names the program does not differ by the path
# it was run by.
#
# tests/proof/fpc_sources.sh, the compiler proof over the same tree, does
# not use a table of option sets: it runs one, PAKTO_OPTIONS, none by
# default (its README's example is "-s -r20"); so the four sets above stand,
# and the first of them is the proof's default.
#
# Prints the number of runs (one run is one file under one option set, by
# both binaries) and of differences, then each difference: the option set,
# the file and what differs (stdout, stderr, status).  All processors work
# at once (JOBS in the environment, default nproc); each run is hashed
# (md5 of its standard output and of its standard error, and its status)
# rather than kept, so the tree's outputs never need the disk.  A run that
# takes more than TIMEOUT seconds (default 120) is stopped, and shows as
# exit status 124.
#
# Exit status: 0 when no run differs, 1 when one does, 2 on a usage error.
set -u -o pipefail
export LC_ALL=C

usage() {
    echo "usage: $0 OLD_BINARY NEW_BINARY [ROOT]" >&2
    exit 2
}
[ $# -ge 2 ] && [ $# -le 3 ] || usage
abspath() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "$(pwd)" "$1" ;; esac; }
old=$(abspath "$1") new=$(abspath "$2")
for b in "$old" "$new"; do
    [ -f "$b" ] && [ -x "$b" ] || { echo "compare_tree.sh: '$b' is not an executable file" >&2; usage; }
done
root=${3:-/usr/share/fpcsrc/3.2.2}
[ -d "$root" ] || { echo "compare_tree.sh: '$root' is not a directory" >&2; exit 2; }
root=$(cd "$root" && pwd)
if [ -z "${M2_ROOT+x}" ]; then
    M2_ROOT=$(gm2 -print-file-name=m2 2>/dev/null)
    [ -d "$M2_ROOT" ] || M2_ROOT=$(find /usr/lib/gcc -mindepth 3 -maxdepth 3 -type d -name m2 2>/dev/null | sort -V | tail -n 1)
fi
jobs=${JOBS:-$(nproc)}
export TIMEOUT=${TIMEOUT:-120}

work=$(mktemp -d "${TMPDIR:-/tmp}/compare_tree.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# compare SETS FILE...: one line per file and option set (SETS: the sets
# joined by "|"), "SET<tab>FILE<tab>WHAT", WHAT being "same" or the parts
# that differ.
compare() {
    local sets o f n=$BASHPID t="$work/$BASHPID" what h1 h2 h3 h4 st_old st_new
    IFS="|" read -r -a sets <<< "$1"; shift
    for f; do
        for o in "${sets[@]}"; do
            # each binary found as "pakto" on PATH, so that its argv[0] is
            # the same word for both
            # shellcheck disable=SC2086  # the options are words, split on purpose
            PATH=$work/old:$PATH timeout "$TIMEOUT" pakto $o < "$f" > "$t.1" 2> "$t.2"
            st_old=$?
            # shellcheck disable=SC2086
            PATH=$work/new:$PATH timeout "$TIMEOUT" pakto $o < "$f" > "$t.3" 2> "$t.4"
            st_new=$?
            # the four hashes (old stdout, old stderr, new stdout, new
            # stderr) from one md5sum, named from $work so that the names
            # hold no blank
            read -r -d '' h1 _ h2 _ h3 _ h4 _ < <(cd "$work" && md5sum "$n.1" "$n.2" "$n.3" "$n.4")
            what=""
            [ "$h1" = "$h3" ] || what+=" stdout"
            [ "$h2" = "$h4" ] || what+=" stderr"
            [ "$st_old" = "$st_new" ] || what+=" status($st_old/$st_new)"
            printf '%s\t%s\t%s\n' "${o:-(none)}" "$f" "${what:- same}"
        done
    done
    rm -f "$t".*
}
export -f compare
export work
mkdir -p "$work/old" "$work/new" &&
    ln -s "$old" "$work/old/pakto" && ln -s "$new" "$work/new/pakto" || exit 2

list() { # root find-tests... -> files, in byte order
    local r=$1; shift
    find "$r" -name '.*' ! -name . -prune -o -type f \( "$@" \) -print | sort
}
list "$root" -iname '*.pas' -o -iname '*.pp' -o -iname '*.inc' -o -iname '*.lpr' -o -iname '*.dpr' > "$work/pascal"
: > "$work/modula"
[ -n "$M2_ROOT" ] && [ -d "$M2_ROOT" ] && list "$M2_ROOT" -iname '*.mod' -o -iname '*.def' > "$work/modula"
np=$(wc -l < "$work/pascal") nm=$(wc -l < "$work/modula")
[ $((np + nm)) -gt 0 ] || { echo "compare_tree.sh: no source files under $root" >&2; exit 2; }

echo "compare_tree.sh: $old against $new, $jobs at once" >&2
start=$SECONDS
run() { # sets list
    tr '\n' '\0' < "$2" | xargs -0 -r -P "$jobs" -n 16 bash -c 'compare "$@"' _ "$1"
}
{ run "|-s|-r20 -b -c|-m" "$work/pascal"; run "-m" "$work/modula"; } > "$work/results"

runs=$(wc -l < "$work/results")
diffs=$(awk -F '\t' '$3 != " same"' "$work/results" | wc -l)
expected=$((np * 4 + nm))
echo "old: $old"
echo "new: $new"
echo "Pascal:   $np files (*.pas *.pp *.inc *.lpr *.dpr) under $root, option sets: (none), -s, -r20 -b -c, -m"
if [ "$nm" -gt 0 ]; then
    echo "Modula-2: $nm files (*.mod *.def) under $M2_ROOT, option set -m"
else
    echo "Modula-2: no GNU Modula-2 library sources found"
fi
echo "runs: $runs (each by both binaries), differences: $diffs, $((SECONDS - start)) s"
if [ "$runs" != "$expected" ]; then
    echo "runs missing: $((expected - runs)) of $expected did not report" >&2
    exit 1
fi
if [ "$diffs" -gt 0 ]; then
    echo "differing runs (option set, file, what differs):"
    awk -F '\t' '$3 != " same" { printf "  %-12s %s:%s\n", $1, $2, $3 }' "$work/results" | sort -k 2
    exit 1
fi
exit 0
