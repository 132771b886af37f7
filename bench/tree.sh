#!/usr/bin/env bash
# pakto benchmark, tree mode: pakto -o over a source tree, with one worker
# and with the default workers, against one pakto given the same files as
# operands (one stream each, as the tree mode reads them: a concatenation
# would carry what one file leaves open, such as the nesting of comments
# after "{$mode objfpc}", into the next), writing one output; the shell
# recipe that README used to give
# for a tree, timed once; peak memory for a tree of its 10 largest files and
# for the whole tree. bench/run.sh runs it for its tree row; it runs alone too.
#
#   bench/tree.sh PAKTO WORK_DIR
#
# Environment (all optional):
#   TREE_ROOT    the source tree (default: Free Pascal's sources in
#                /usr/share/fpcsrc/3.2.2; when absent, a tree is generated)
#   TREE_MB      size of a generated tree in MiB (default 200)
#   RUNS         timed runs per command after one warm-up (default 5)
#   TREE_RECIPE  0 to leave out the shell recipe (it takes about a minute)
#   SEED         generator seed (default 1)
#
# The files the tree mode refuses (malformed for pakto) and those that hold
# a Ctrl-Z are left out: the
# measured tree is a copy of the rest, so every command reads the same bytes
# and every run succeeds. The copy and the outputs lie in WORK_DIR, on one
# file system; outputs are removed before each timed run, outside its time.
# Exit status: 0 when every measurement ran, 1 when one could not.

set -u -o pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
PAKTO=$1 work=$2
RUNS=${RUNS:-5}
TREE_MB=${TREE_MB:-200}
SEED=${SEED:-1}
root=${TREE_ROOT:-/usr/share/fpcsrc/3.2.2}
failed=0
say() { printf '%s\n' "bench: $*" >&2; }

mkdir -p "$work" || exit 1
tree=$work/tree
rm -rf "$tree" "$work/tree.out" "$work/tree.check"

# The suffixes the walk takes, as find(1) tests.
source_names=( \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.p' -o -iname '*.inc'
               -o -iname '*.lpr' -o -iname '*.dpr' -o -iname '*.dpk' \) )

if [ -d "$root" ]; then
    origin="$root"
    say "tree: copying the sources pakto accepts from $root"
    "$PAKTO" -o "$work/tree.check" "$root" 2> "$work/tree.refused"
    # The files refused, by their paths from the root, and those that hold
    # a Ctrl-Z.
    # (a message of the tree mode may end in the system's reason)
    sed -n -e 's/^pakto: can.t read \(.*\): [A-Za-z][A-Za-z ]*$/\1/p;t' -e 's/^pakto: can.t read //p;t' \
        -e 's/^pakto: \(.*\):[0-9][0-9]*: .*/\1/p' \
        "$work/tree.refused" | awk -v r="$root/" 'index($0, r) == 1 { print substr($0, length(r) + 1) }' \
        > "$work/tree.skip"
    (cd "$root" && find . -name '.*' ! -name . -prune -o -type f "${source_names[@]}" -print) |
        sed 's|^\./||' | sort > "$work/tree.all"
    (cd "$root" && tr '\n' '\0' < "$work/tree.all" | xargs -0 grep -l $'\x1a') >> "$work/tree.skip"
    grep -vxF -f "$work/tree.skip" "$work/tree.all" > "$work/tree.list"
    mkdir -p "$tree"
    (cd "$root" && tr '\n' '\0' < "$work/tree.list" | xargs -0 cp --parents -t "$tree")
    rm -rf "$work/tree.check"
else
    origin="generated, $TREE_MB MiB, seed $SEED"
    say "tree: $root not found, generating a tree of $TREE_MB MiB"
    mkdir -p "$tree"
    # One unit a file (the generator's units end with a line "end."), 25
    # files a folder, folders of 10 under folders of their own.
    python3 -B "$here/gen_pascal.py" "${TREE_MB}M" --seed "$SEED" | python3 -c '
import os, sys
root = sys.argv[1]
n, lines = 0, []
def put():
    global n, lines
    d = os.path.join(root, "g%02d" % (n // 250), "f%03d" % (n // 25 % 10))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "u%05d.pas" % n), "w") as f:
        f.writelines(lines)
    n, lines = n + 1, []
for line in sys.stdin:
    lines.append(line)
    if line == "end.\n":
        put()
if lines:
    put()
' "$tree" || { say "could not generate the tree"; exit 1; }
    (cd "$tree" && find . -type f -print | sed 's|^\./||' | sort) > "$work/tree.list"
fi
mkdir -p "$tree"
files=$(wc -l < "$work/tree.list")
[ "$files" -gt 0 ] || { say "no source files for the tree row"; exit 1; }
bytes=$(cd "$tree" && tr '\n' '\0' < "$work/tree.list" | xargs -0 stat -c %s | awk '{ s += $1 } END { print s }')
# The ten largest files: the buffers of a worker are as full as with the
# whole tree, so that what the peak of the whole tree adds is what the
# number of files costs.
mkdir -p "$work/tree10"
(cd "$tree" && tr '\n' '\0' < "$work/tree.list" | xargs -0 stat -c '%s %n' | sort -n -r | head -n 10 |
    cut -d' ' -f2- | tr '\n' '\0' | xargs -0 cp --parents -t "$work/tree10")

# ------------------------------------------------------------- timings ---
now() { echo "${EPOCHREALTIME/,/.}"; }
# The last command runs into a folder that holds the outputs of the run
# before (the warm-up's, then its own): a second run over an unchanged tree.
names=("pakto -o -j1" "pakto -o" "pakto FILES > file" "pakto FILES > /dev/null"
       "pakto -o -j1, second run")
cmds=('"$PAKTO" -o "$work/tree.out" -j1 "$tree"'
      '"$PAKTO" -o "$work/tree.out" "$tree"'
      '(cd "$tree" && tr "\n" "\0" < "$work/tree.list" | xargs -0 "$PAKTO") > "$work/tree.out.pas"'
      '(cd "$tree" && tr "\n" "\0" < "$work/tree.list" | xargs -0 "$PAKTO") > /dev/null'
      '"$PAKTO" -o "$work/tree.again" -j1 "$tree"')
rm -rf "$work/tree.again"
declare -A times
say "tree: $files files, warm-up, then $RUNS timed rounds"
for round in $(seq 0 "$RUNS"); do
    for i in "${!cmds[@]}"; do
        rm -rf "$work/tree.out" "$work/tree.out.pas"
        sync
        t0=$(now)
        eval "${cmds[$i]}" 2> "$work/tree.err"
        rc=$?
        t1=$(now)
        if [ $rc != 0 ] || [ -s "$work/tree.err" ]; then
            say "'${names[$i]}' failed: $(head -c 300 "$work/tree.err")"
            failed=1; t0=fail
        fi
        (( round == 0 )) && continue
        t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { if (a == "fail") print "fail"; else printf "%.6f", b - a }')
        times[$i]="${times[$i]:-} $t"
    done
done
median() {
    case " $* " in *" fail "*) echo fail; return;; esac
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
declare -A med
for i in "${!cmds[@]}"; do
    # shellcheck disable=SC2086
    med[$i]=$(median ${times[$i]})
done
# The outputs of the tree mode are the filter's for each file: one file
# checked here, the end-to-end cases check the rest.
"$PAKTO" -o "$work/tree.out" "$tree" 2>/dev/null
first=$(head -n 1 "$work/tree.list")
"$PAKTO" "$tree/$first" | cmp -s - "$work/tree.out/$first" ||
    { say "the tree mode's output of $first is not the filter's"; failed=1; }
rm -rf "$work/tree.out" "$work/tree.out.pas" "$work/tree.again"

recipe=n/a
if [ "${TREE_RECIPE:-1}" != 0 ]; then
    say "tree: the shell recipe, once"
    export PAKTO
    t0=$(now)
    (cd "$tree" && find . "${source_names[@]}" -exec sh -c '
        mkdir -p "$0/${1%/*}" && "$PAKTO" "$1" > "$0/$1" || echo "failed: $1"' \
        "$work/tree.out" {} \; ) > "$work/tree.err" 2>&1
    t1=$(now)
    recipe=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')
    [ -s "$work/tree.err" ] && { say "the recipe failed: $(head -c 300 "$work/tree.err")"; recipe=fail; failed=1; }
    rm -rf "$work/tree.out"
fi

# ---------------------------------------------------------- peak memory ---
peak_kib() { # command words... -> maximum resident set size in KiB
    if /usr/bin/time -v true > /dev/null 2>&1; then
        /usr/bin/time -v -o "$work/tree.rss" "$@" < /dev/null > /dev/null 2>&1 || { echo fail; return; }
        sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/tree.rss"
    else
        echo n/a
    fi
}
declare -A rss
for w in 1 0; do
    opt=(); [ $w = 1 ] && opt=(-j1)
    for t in tree10 tree; do
        rm -rf "$work/tree.out"
        rss[$w$t]=$(peak_kib "$PAKTO" -o "$work/tree.out" "${opt[@]}" "$work/$t")
    done
done
rm -rf "$work/tree.out"

# ---------------------------------------------------------------- report ---
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "fail" || b == "fail" || a == "n/a" || b == "n/a" || b <= 0) print "n/a"; else printf "%.2f", a / b }'; }
mbps() { awk -v b="$1" -v t="$2" 'BEGIN { if (t == "n/a") print "n/a"; else if (t == "fail" || t <= 0) print "fail"; else printf "%.1f", b / 1e6 / t }'; }
echo "tree mode: $files files, $(awk -v b="$bytes" 'BEGIN { printf "%.1f MiB", b / 1048576 }') ($origin), $(nproc) processors online"
printf '%-36s %10s %9s\n' "command" "median s" "MB/s"
for i in "${!cmds[@]}"; do
    printf '%-36s %10s %9s\n' "${names[$i]}" "${med[$i]}" "$(mbps "$bytes" "${med[$i]}")"
done
printf '%-36s %10s %9s\n' "shell recipe (find -exec), once" "$recipe" "$(mbps "$bytes" "$recipe")"
j1_file=$(ratio "${med[0]}" "${med[2]}")
j1_null=$(ratio "${med[0]}" "${med[3]}")
speedup=$(ratio "${med[0]}" "${med[1]}")
again=$(ratio "${med[4]}" "${med[0]}")
echo "  -j1 / one process over the same files: $j1_file (output to a file), $j1_null (output to /dev/null)"
echo "  -j1 / default workers: ${speedup}x; shell recipe / -j1: $(ratio "$recipe" "${med[0]}")x"
echo "  -j1 second run over the unchanged tree / first run: $again"
echo "  peak memory (KiB): -j1 ${rss[1tree10]} for the 10 largest files, ${rss[1tree]} for $files;" \
     "default workers ${rss[0tree10]} for 10, ${rss[0tree]} for $files"
check() { awk -v v="$1" -v op="$2" -v l="$3" 'BEGIN {
    if (v == "n/a" || v == "fail" || v == "") { print "N/A"; exit }
    ok = (op == "<=") ? (v + 0 <= l + 0) : (v + 0 >= l + 0); print ok ? "PASS" : "MISS" }'; }
echo "targets:"
printf '  %-5s %-44s %s\n' "$(check "$j1_file" "<=" 1.3)" "tree -j1 time / one process's <= 1.3" "$j1_file"
printf '  %-5s %-44s %s\n' "$(check "$again" "<=" 1.2)" "tree -j1 second run / first run <= 1.2" "$again"
if [ "$(nproc)" -ge 8 ]; then
    printf '  %-5s %-44s %s\n' "$(check "$speedup" ">=" 5)" "tree default workers >= 5x faster than -j1" "${speedup}x"
else
    printf '  %-5s %-44s %s\n' "N/A" "tree default workers >= 5x faster than -j1" "fewer than 8 processors"
fi
flat=$(awk -v a="${rss[1tree10]}" -v b="${rss[1tree]}" 'BEGIN { if (a + 0 <= 0 || b + 0 <= 0) print "n/a"; else printf "%+.1f%%", 100 * (b - a) / a }')
printf '  %-5s %-44s %s\n' "$(awk -v a="${rss[1tree10]}" -v b="${rss[1tree]}" 'BEGIN { if (a + 0 <= 0 || b + 0 <= 0) print "N/A"; else print (b <= a * 1.1 + 256) ? "PASS" : "MISS" }')" \
    "tree -j1 peak memory flat (10 files vs all)" "$flat"
exit $failed
