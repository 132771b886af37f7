#!/usr/bin/env bash
# pakto benchmark on real code: pakto's CPU time against tr -s ' \t\n' on
# the same bytes in the same round, instructions and branch mispredictions
# per input byte, and peak memory at two input sizes; then the tree row
# (bench/tree.sh): pakto -o over Free Pascal's sources against one pakto
# over the same files concatenated.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/ in the repository; if BUILD_DIR/pakto is
# missing it is built there in Release mode.  The table goes to standard
# output, progress to standard error.
#
# Inputs.  Pascal: Free Pascal's sources (PASCAL_ROOT), every *.pas *.pp
# *.inc *.lpr file that pakto, the binary under test, formats on its own
# with exit status 0 and nothing on standard error under each of the
# option sets timed on it (none, -r20 -b -c, -s), concatenated in path
# order, a newline after a file whose last line has none and a line
# "{$mode tp}" behind every file, which sets back what a file leaves set
# for the comments behind it, so that each reads as it reads alone (about
# 200 MB).
# A file holding a Ctrl-Z (0x1A, which ends pakto's input) is left out, and
# so is a file on which the concatenation stops pakto (the line pakto names
# tells which file).  Where the tree is missing, generated Turbo Pascal
# (gen_pascal.py) after the repository's own programs.  Modula-2 (-m):
# GNU Modula-2's library sources (M2_ROOT, *.mod *.def, about 1.4 MB)
# checked the same way under -m and repeated up to the size of the Pascal
# input; where they are missing, generated Modula-2 (gen_modula.py).  The
# smaller inputs, 1 MiB for the memory and IPB_MB for cachegrind, are whole
# files spread evenly over the same list (the Modula-2 list repeated where
# it is smaller), so they hold the same mix of code.  Every input is
# checked under its option sets before anything is timed.
#
# Timing (bench/rounds.py): a warm-up round, then ROUNDS rounds; a round
# runs every command once (the order reversed every other round), all
# pinned to one CPU (taskset -c).  The commands: pakto under none,
# -r20 -b -c and -s on the Pascal input, pakto -m on the Modula-2 input,
# tr -s ' \t\n' on each input, and cat | cat on the Pascal input.  A
# command's figure is the median over the rounds of its time divided by
# tr's on the same input in the same round, in CPU time (user + system of
# its processes, the primary figure: the other work on a shared machine
# moves it far less than the wall clock) and in wall time.  Targets, on the
# CPU ratio: pakto <= 1.30, -r20 -b -c <= 1.70, -s <= 1.45, -m <= 0.85; and
# pakto --map=FILE (a source map beside the output) against pakto itself in
# the same round, <= 1.30.  ptop, Free
# Pascal's formatter, is no longer a baseline: on Free Pascal's own sources
# it does not finish (it wrote tens of GB for a slice of 8 MB).
#
# Per input byte (cachegrind --cache-sim=no --branch-sim=yes, on the IPB_MB
# inputs): instructions (I refs) and branch mispredictions (Bcm + Bim) of
# the four pakto option sets and of tr.  Peak resident memory (GNU time -v,
# the time package installed with apt-get where it is missing) of the four
# pakto option sets at 1 MiB and at the large inputs; targets: at most 4 MiB,
# and the large input's within 5% of the small one's.
#
# Environment (all optional):
#   ROUNDS       timed rounds after one warm-up (default 11; RUNS, the older
#                name, is read when ROUNDS is unset); the tree row runs as
#                many (bench/tree.sh reads its own TREE_ROOT, TREE_RECIPE)
#   BENCH_CPU    the CPU the timed rounds are pinned to (default: the least
#                busy CPU this process may use, over one second)
#   PASCAL_ROOT  the Pascal tree (default: the newest /usr/share/fpcsrc/*);
#                a folder that does not exist selects the generated input
#   M2_ROOT      the Modula-2 tree (default: gm2 -print-file-name=m2, else
#                /usr/lib/gcc/*/*/m2); a missing folder selects generated
#   SIZE_MB      size in MiB of a generated large input (default 200); set,
#                it also makes the real Pascal input whole files of about
#                that size spread over the tree instead of all of it
#   IPB_MB       size of the input run under cachegrind, in MiB (default 5)
#   BENCH_DIR    scratch directory for the inputs (default: a fresh mktemp -d)
#   KEEP=1       keep the inputs and logs instead of removing them at the end
#   SEED         generator seed (default 1)
#
# The tree row is left out, with a note, for a binary that has no tree
# mode (one that refuses -o).  MB/s means 10^6 bytes per CPU second; sizes
# are given in MiB and KiB.
# Exit status: 0 when every measurement ran (whether or not the targets are
# met), 1 when something could not run at all.

set -u -o pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-$repo/build}
ROUNDS=${ROUNDS:-${RUNS:-11}}
size_given=${SIZE_MB:+1}
SIZE_MB=${SIZE_MB:-200}
IPB_MB=${IPB_MB:-5}
SEED=${SEED:-1}
SMALL_MB=1
# The option sets timed on the Pascal input, the one on Modula-2, and the
# targets for pakto's CPU time over tr's.
PAS_SETS=("" "-r20 -b -c" "-s")
MOD_SETS=("-m")
declare -A limit=(["pakto"]=1.30 ["pakto -r20 -b -c"]=1.70 ["pakto -s"]=1.45 ["pakto -m"]=0.85)
RSS_LIMIT_KIB=4096   # peak resident memory, at most
RSS_FLAT_PCT=5       # and the large input's within this of the small one's

MIB=1048576
failed=0

say() { printf '%s\n' "bench: $*" >&2; }
die() { say "$*"; exit 1; }

[[ $ROUNDS =~ ^[1-9][0-9]*$ ]] || die "ROUNDS must be a positive number, not '$ROUNDS'"
[[ $IPB_MB =~ ^[1-9][0-9]*$ ]] || die "IPB_MB must be a positive number, not '$IPB_MB'"
[[ $SIZE_MB =~ ^[1-9][0-9]*$ ]] || die "SIZE_MB must be a positive number, not '$SIZE_MB'"

# ---------------------------------------------------------------- tools ---
have() { command -v "$1" >/dev/null 2>&1; }

apt_install() { # package: best effort, as root or through password-less sudo
    local pre=""
    if [ "$(id -u)" != 0 ]; then
        have sudo && sudo -n true 2>/dev/null || return 1
        pre="sudo -n"
    fi
    have apt-get || return 1
    say "installing $1 with apt-get"
    export DEBIAN_FRONTEND=noninteractive
    $pre apt-get install -y -qq "$1" >/dev/null 2>&1 ||
        { $pre apt-get update -qq >/dev/null 2>&1 &&
          $pre apt-get install -y -qq "$1" >/dev/null 2>&1; }
}

have python3 || die "python3 is needed for the timing rounds and the inputs"
have taskset || apt_install util-linux || die "taskset is needed to pin the rounds to one CPU"
have cmake || [ -x "$build/pakto" ] || die "cmake is needed to build pakto"

# ---------------------------------------------------------------- build ---
if [ ! -x "$build/pakto" ]; then
    say "no $build/pakto: building it (Release)"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >&2 &&
        cmake --build "$build" -j >&2 || die "build failed"
    [ -x "$build/pakto" ] || die "build produced no $build/pakto"
fi
build=$(cd "$build" && pwd)
PAKTO=$build/pakto
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)

# --------------------------------------------------------- scratch area ---
if [ -n "${BENCH_DIR:-}" ]; then
    mkdir -p "$BENCH_DIR" || die "cannot create $BENCH_DIR"
    work=$(cd "$BENCH_DIR" && pwd)
    own_dir=0
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/pakto-bench.XXXXXX") || die "mktemp failed"
    own_dir=1
fi
our_files=(stderr.txt count.txt rss.txt valgrind.txt cg.out rounds.tsv)
for f in pas mod; do
    our_files+=("$f.all" "$f.list" "$f.list.all" "$f.list.checked" "$f.list.new")
done
cleanup() {
    if [ "${KEEP:-0}" = 1 ]; then
        say "inputs and logs kept in $work"
    elif [ "$own_dir" = 1 ]; then
        rm -rf "$work"
    else
        (cd "$work" && rm -f "${our_files[@]}") 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --------------------------------------------------------------- inputs ---
fsize() { stat -c %s "$1"; }
mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }

PAS=$work/big.pas;   MOD=$work/big.mod
PAS1=$work/small.pas; MOD1=$work/small.mod
PASI=$work/ipb.pas;  MODI=$work/ipb.mod
for f in "$PAS" "$MOD" "$PAS1" "$MOD1" "$PASI" "$MODI"; do
    b=$(basename "$f"); our_files+=("$b" "$b.files")
done

# The trees of real code, where installed.
pas_root=${PASCAL_ROOT-$(find /usr/share/fpcsrc -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort -V | tail -n 1)}
if [ -z "${M2_ROOT+x}" ]; then
    M2_ROOT=$(gm2 -print-file-name=m2 2>/dev/null)
    [ -d "$M2_ROOT" ] || M2_ROOT=$(ls -d /usr/lib/gcc/*/*/m2 2>/dev/null | sort -V | tail -n 1)
fi
mod_root=$M2_ROOT

# list_sources ROOT OUT find-tests...: the source files under ROOT, in byte
# order of their paths, passing by names that begin with "." as the tree
# mode's walk does.
list_sources() {
    local root=$1 out=$2; shift 2
    find "$root" -name '.*' ! -name . -prune -o -type f \( "$@" \) -print | sort > "$out"
}

# accept_files IN OUT OPTION-SET...: the files of IN that pakto formats on
# its own with exit status 0 and an empty standard error under every option
# set, and that hold no Ctrl-Z (pakto's input ends there, which would cut
# the concatenation short), into OUT; the others are named on standard
# error with the reason.  All processors check at once.
accept_files() {
    local in=$1 out=$2; shift 2
    # the option sets, then "--", then the files xargs adds
    tr '\n' '\0' < "$in" |
        PAKTO=$PAKTO xargs -0 -r -P "$(nproc)" -n 32 bash -c '
            sets=()
            while [ "$1" != -- ]; do sets+=("$1"); shift; done
            shift
            for f; do
                why=""
                if grep -q $'"'"'\x1a'"'"' "$f"; then
                    why="holds Ctrl-Z"
                else
                    for o in "${sets[@]}"; do
                        msg=$("$PAKTO" $o < "$f" 2>&1 > /dev/null); st=$?
                        if [ $st != 0 ] || [ -n "$msg" ]; then
                            why="pakto${o:+ $o} exits $st: ${msg%%$'"'"'\n'"'"'*}"
                            break
                        fi
                    done
                fi
                if [ -z "$why" ]; then printf "ok\t%s\n" "$f"; else printf "out\t%s\t%s\n" "$f" "$why"; fi
            done' _ "$@" -- > "$out.checked" || return 1
    sort -t "$(printf '\t')" -k 2 "$out.checked" | awk -F '\t' '$1 == "ok" { print $2 }' > "$out"
    awk -F '\t' '$1 == "out" { print "bench: leaving out " $2 " (" substr($3, 1, 200) ")" }' \
        "$out.checked" | sort >&2
    [ -s "$out" ]
}

# make_real OUT LIST BYTES [AFTER]: whole files of LIST (real_input.py),
# AFTER on a line behind each; sets N_OUT (N_big_pas for big.pas) to
# "FILES<tab>BYTES<tab>REPEATS<tab>LIST_BYTES".
make_real() {
    local info
    info=$(python3 -B "$here/real_input.py" make "$2" "$1" "$3" "${4:-}") || return 1
    eval "N_$(basename "$1" | tr . _)=\$info"
}

# make_generated OUT TARGET_BYTES GENERATOR PROGRAMS...: the programs, each
# ending in a newline, then generated text up to at least TARGET_BYTES.  The
# generators emit a prefix of the same stream for a smaller size, so a
# smaller input is a prefix of a larger one.
make_generated() {
    local out=$1 target=$2 gen=$3 f need; shift 3
    rm -f "$out.files"
    : > "$out" || return 1
    for f in "$@"; do
        cat "$f" >> "$out" || return 1
        [ -z "$(tail -c 1 "$f")" ] || echo >> "$out"
    done
    need=$(( target - $(fsize "$out") ))
    if (( need > 0 )); then
        python3 -B "$here/$gen" "$need" --seed "$SEED" >> "$out" || return 1
    fi
}

# Repository programs that pakto accepts on their own, for the generated
# inputs (a program that stops the run would cut the input short).
repo_programs() { # out option files...
    local out=$1 opt=$2; shift 2
    printf '%s\n' "$@" > "$out.all"
    accept_files "$out.all" "$out" "$opt" 2>/dev/null || : > "$out"
}

pas_kind=generated; mod_kind=generated
if [ -n "$pas_root" ] && [ -d "$pas_root" ]; then
    pas_kind=real
    say "checking the Pascal files of $pas_root with $PAKTO"
    list_sources "$pas_root" "$work/pas.all" -iname '*.pas' -o -iname '*.pp' -o -iname '*.inc' -o -iname '*.lpr'
    accept_files "$work/pas.all" "$work/pas.list" "${PAS_SETS[@]}" ||
        die "pakto formats none of the Pascal files under $pas_root"
else
    say "no Free Pascal sources${pas_root:+ in $pas_root}: generating the Pascal input"
fi
if [ -n "$mod_root" ] && [ -d "$mod_root" ]; then
    list_sources "$mod_root" "$work/mod.all" -iname '*.mod' -o -iname '*.def'
    if [ -s "$work/mod.all" ]; then
        mod_kind=real
        say "checking the Modula-2 files of $mod_root with $PAKTO"
        accept_files "$work/mod.all" "$work/mod.list" "${MOD_SETS[@]}" ||
            die "pakto -m formats none of the Modula-2 files under $mod_root"
    fi
fi
[ $mod_kind = real ] || say "no GNU Modula-2 sources${mod_root:+ in $mod_root}: generating the Modula-2 input"
shopt -s nullglob
if [ $pas_kind = generated ]; then
    repo_programs "$work/pas.list" "" "$repo"/tests/programs/*.pas "$repo"/examples/*.pas
    mapfile -t pas_progs < "$work/pas.list"
fi
if [ $mod_kind = generated ]; then
    repo_programs "$work/mod.list" "-m" "$repo"/tests/programs/*.mod "$repo"/examples/*.mod
    mapfile -t mod_progs < "$work/mod.list"
fi
shopt -u nullglob

build_inputs() {
    if [ $pas_kind = real ]; then
        # One stream carries what a file leaves set into the next: the
        # comments behind a "{$mode objfpc}" nest, and a brace in a comment
        # of a later file would open a deeper level and hold the rest of
        # the input in one comment. A "{$mode tp}" behind every file sets
        # them back, so that each file is read as it is read alone.
        make_real "$PAS" "$work/pas.list" $(( ${size_given:-0} * SIZE_MB * MIB )) '{$mode tp}' &&
        make_real "$PAS1" "$work/pas.list" $(( SMALL_MB * MIB )) '{$mode tp}' &&
        make_real "$PASI" "$work/pas.list" $(( IPB_MB * MIB )) '{$mode tp}' || return 1
    else
        make_generated "$PAS"  $(( SIZE_MB * MIB ))  gen_pascal.py "${pas_progs[@]}" &&
        make_generated "$PAS1" $(( SMALL_MB * MIB )) gen_pascal.py "${pas_progs[@]}" &&
        make_generated "$PASI" $(( IPB_MB * MIB ))   gen_pascal.py "${pas_progs[@]}" || return 1
    fi
    if [ $mod_kind = real ]; then
        # as large as the Pascal input, so that both tr baselines read alike
        make_real "$MOD" "$work/mod.list" "$(fsize "$PAS")" &&
        make_real "$MOD1" "$work/mod.list" $(( SMALL_MB * MIB )) &&
        make_real "$MODI" "$work/mod.list" $(( IPB_MB * MIB )) || return 1
    else
        make_generated "$MOD"  $(( SIZE_MB * MIB ))  gen_modula.py "${mod_progs[@]}" &&
        make_generated "$MOD1" $(( SMALL_MB * MIB )) gen_modula.py "${mod_progs[@]}" &&
        make_generated "$MODI" $(( IPB_MB * MIB ))   gen_modula.py "${mod_progs[@]}" || return 1
    fi
}

# check_inputs: every input under each of its option sets, as timed: exit
# status 0 and an empty standard error; the output bytes of the large
# inputs into outbytes.  On a failure, returns 1 with the input in bad_in
# and the file of real code holding the line pakto names in bad_file
# (empty when there is none), so that it can be left out.
declare -A outbytes
check_inputs() {
    local row in opts line
    bad_in="" bad_opts="" bad_file="" bad_msg=""
    for row in "${PAS_SETS[@]/#/$PAS|}" "${PAS_SETS[@]/#/$PAS1|}" "${PAS_SETS[@]/#/$PASI|}" \
               "${MOD_SETS[@]/#/$MOD|}" "${MOD_SETS[@]/#/$MOD1|}" "${MOD_SETS[@]/#/$MODI|}"; do
        IFS='|' read -r in opts <<< "$row"
        # shellcheck disable=SC2086  # the options are words, split on purpose
        "$PAKTO" $opts < "$in" 2> "$work/stderr.txt" | wc -c > "$work/count.txt"
        if [ "${PIPESTATUS[0]}" = 0 ] && [ ! -s "$work/stderr.txt" ]; then
            case $in in "$PAS"|"$MOD") outbytes["pakto${opts:+ $opts}"]=$(tr -d ' ' < "$work/count.txt");; esac
            continue
        fi
        bad_in=$in bad_opts=$opts bad_msg=$(head -c 300 "$work/stderr.txt")
        line=$(sed -n 's/.* at #\([0-9][0-9]*\).*/\1/p' "$work/stderr.txt" | head -n 1)
        if [ -n "$line" ] && [ -f "$in.files" ]; then
            bad_file=$(python3 -B "$here/real_input.py" where "$in" "$line")
        fi
        return 1
    done
}

say "making the inputs in $work"
for attempt in $(seq 1 20); do
    build_inputs || die "could not build the inputs"
    check_inputs && break
    say "pakto${bad_opts:+ $bad_opts} stops on $(basename "$bad_in"): $bad_msg"
    [ -n "$bad_file" ] || die "pakto could not process the benchmark input"
    case $bad_in in *.pas) list=$work/pas.list;; *) list=$work/mod.list;; esac
    say "leaving out $bad_file (the concatenation stops pakto there)"
    grep -vxF -e "$bad_file" "$list" > "$list.new" && mv "$list.new" "$list" ||
        die "no file left to benchmark on"
    [ "$attempt" = 20 ] && die "pakto still stops on the benchmark input after leaving out 20 files"
done
# B_big_pas and so on: the size of each input
for f in "$PAS" "$MOD" "$PAS1" "$MOD1" "$PASI" "$MODI"; do
    eval "B_$(basename "$f" | tr . _)=$(fsize "$f")"
done

# ------------------------------------------------------------- timing ---
CPU=${BENCH_CPU:-$(python3 -B "$here/rounds.py" pick-cpu)}
taskset -c "$CPU" true 2>/dev/null || die "cannot pin to CPU '$CPU' (BENCH_CPU)"
TR_PAS="tr (Pascal)"; TR_MOD="tr (Modula-2)"
rounds_args=(
    -- "pakto"            "$PAS" "$PAKTO"
    -- "$TR_PAS"          "$PAS" tr -s ' \t\n'
    -- "pakto -r20 -b -c" "$PAS" "$PAKTO" -r20 -b -c
    -- "pakto -s"         "$PAS" "$PAKTO" -s
    -- "pakto -m"         "$MOD" "$PAKTO" -m
    -- "$TR_MOD"          "$MOD" tr -s ' \t\n'
    -- "cat | cat"        "$PAS" sh -c 'cat | cat'
)
# The map row: pakto --map=FILE against pakto in the same round, for a
# binary that writes maps (an older one refuses the option).
HAVE_MAP=0
if echo 'a;' | "$PAKTO" --map="$work/probe.map" >/dev/null 2>&1; then
    HAVE_MAP=1
    rounds_args+=(-- "pakto --map" "$PAS" "$PAKTO" --map="$work/bench.map")
fi
say "pinned to CPU $CPU: a warm-up round, then $ROUNDS timed rounds (every command once a round)"
load_before=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null)
taskset -c "$CPU" python3 -B "$here/rounds.py" run "$ROUNDS" "$work/rounds.tsv" "${rounds_args[@]}" || failed=1
load_after=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null)
declare -A cpu_s wall_s r_cpu r_wall r_lo r_hi
map_ratio=n/a
if [ $HAVE_MAP = 1 ]; then
    IFS=$'\t' read -r map_ratio _ _ _ < <(python3 -B "$here/rounds.py" ratio "$work/rounds.tsv" "pakto --map" "pakto")
fi
for n in "pakto" "pakto -r20 -b -c" "pakto -s" "pakto -m" "$TR_PAS" "$TR_MOD" "cat | cat"; do
    IFS=$'\t' read -r "cpu_s[$n]" "wall_s[$n]" < <(python3 -B "$here/rounds.py" median "$work/rounds.tsv" "$n")
done
base_of() { case $1 in "pakto -m"|"$TR_MOD") echo "$TR_MOD";; *) echo "$TR_PAS";; esac; }
for n in "pakto" "pakto -r20 -b -c" "pakto -s" "pakto -m" "cat | cat"; do
    IFS=$'\t' read -r "r_cpu[$n]" "r_wall[$n]" "r_lo[$n]" "r_hi[$n]" \
        < <(python3 -B "$here/rounds.py" ratio "$work/rounds.tsv" "$n" "$(base_of "$n")")
done

# ------------------------------- instructions, mispredictions per byte ---
have valgrind || apt_install valgrind || true
declare -A ipb mpb
# count_events INPUT COMMAND... -> "INSTRUCTIONS MISPREDICTIONS", or empty
count_events() {
    local in=$1; shift
    rm -f "$work/cg.out"
    valgrind --tool=cachegrind --cache-sim=no --branch-sim=yes --cachegrind-out-file="$work/cg.out" \
        "$@" < "$in" > /dev/null 2> "$work/valgrind.txt" || return
    # the "events:" line names the columns of the "summary:" line
    awk '/^events:/ { for (i = 2; i <= NF; i++) col[$i] = i - 1 }
         /^summary:/ { if (col["Ir"] && col["Bcm"] && col["Bim"])
                           print $(col["Ir"] + 1), $(col["Bcm"] + 1) + $(col["Bim"] + 1) }' "$work/cg.out"
}
ev_rows=("pakto|$PASI|" "pakto -r20 -b -c|$PASI|-r20 -b -c" "pakto -s|$PASI|-s" "pakto -m|$MODI|-m"
         "$TR_PAS|$PASI|" "$TR_MOD|$MODI|")
if have valgrind; then
    say "counting instructions and branch mispredictions (cachegrind, $IPB_MB MiB inputs)"
    for row in "${ev_rows[@]}"; do
        IFS='|' read -r name in opts <<< "$row"
        # shellcheck disable=SC2086  # the options are words, split on purpose
        case $name in
        tr*) ev=$(count_events "$in" tr -s ' \t\n') ;;
        *)   ev=$(count_events "$in" "$PAKTO" $opts) ;;
        esac
        if [ -n "$ev" ]; then
            read -r ni nm <<< "$ev"
            ipb[$name]=$(awk -v n="$ni" -v b="$(fsize "$in")" 'BEGIN { printf "%.2f", n / b }')
            mpb[$name]=$(awk -v n="$nm" -v b="$(fsize "$in")" 'BEGIN { printf "%.4f", n / b }')
        else
            say "cachegrind failed on '$name': $(tail -n 3 "$work/valgrind.txt" | head -c 300)"
            ipb[$name]=fail; mpb[$name]=fail; failed=1
        fi
    done
else
    say "valgrind not usable: no instruction counts"; failed=1
fi

# ---------------------------------------------------------- peak memory ---
TIME=""
if /usr/bin/time -v true > /dev/null 2>&1; then
    TIME=/usr/bin/time
elif apt_install time && /usr/bin/time -v true > /dev/null 2>&1; then
    TIME=/usr/bin/time
fi
rss_method=${TIME:+GNU time -v}
rss_method=${rss_method:-VmHWM sampled from /proc}
peak_kib() { # input, command words... -> maximum resident set size in KiB
    local in=$1; shift
    if [ -n "$TIME" ]; then
        "$TIME" -v -o "$work/rss.txt" "$@" < "$in" > /dev/null 2>/dev/null || { echo fail; return; }
        sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/rss.txt"
    else
        python3 - "$in" "$@" <<'EOF'
import os, subprocess, sys, time
# Peak resident set of a command from /proc/PID/status (VmHWM), sampled
# until it exits; samples taken before the exec are ignored.
target = os.path.realpath(sys.argv[2])
with open(sys.argv[1], "rb") as f:
    p = subprocess.Popen(sys.argv[2:], stdin=f, stdout=subprocess.DEVNULL)
peak = 0
while p.poll() is None:
    try:
        if os.path.realpath("/proc/%d/exe" % p.pid) == target:
            with open("/proc/%d/status" % p.pid) as st:
                for line in st:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
    except OSError:
        pass
    time.sleep(0.0005)
print(peak if p.returncode == 0 and peak else "fail")
EOF
    fi
}
median() { # list of numbers, or "fail" if any failed
    case " $* " in *" fail "*|"  ") echo fail; return;; esac
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
say "measuring peak memory ($rss_method)"
declare -A rss_small rss_big
for row in "pakto|$PAS1|$PAS|" "pakto -r20 -b -c|$PAS1|$PAS|-r20 -b -c" "pakto -s|$PAS1|$PAS|-s" \
           "pakto -m|$MOD1|$MOD|-m"; do
    IFS='|' read -r name small big opts <<< "$row"
    # shellcheck disable=SC2086
    rss_small[$name]=$(median $(for k in 1 2 3; do peak_kib "$small" "$PAKTO" $opts; done))
    # shellcheck disable=SC2086
    rss_big[$name]=$(median $(for k in 1 2 3; do peak_kib "$big" "$PAKTO" $opts; done))
    case "${rss_small[$name]} ${rss_big[$name]}" in *fail*|" "*|*" ") failed=1;; esac
done

# ---------------------------------------------------------------- table ---
mbps() { awk -v b="$1" -v t="$2" 'BEGIN { if (t == "fail" || t <= 0) print "fail"; else printf "%.1f", b / 1e6 / t }'; }
verdict() { # value limit -> met / missed / n/a (value <= limit)
    awk -v v="$1" -v l="$2" 'BEGIN {
        if (v !~ /^[0-9.]+$/) { print "n/a"; exit }
        print (v + 0 <= l + 0) ? "met" : "missed" }'
}
describe() { # N_info root all-list -> what the input is made of
    local files bytes reps list all
    IFS=$'\t' read -r files bytes reps list <<< "$1"
    all=$(wc -l < "$3")
    if [ "$reps" -gt 1 ]; then
        printf '%s of the %s files of %s (%s), repeated %s times' "$files" "$all" "$2" "$(mib "$list")" "$reps"
    elif [ "$bytes" -lt "$list" ]; then
        printf '%s of the %s files of %s, whole files spread over the tree' "$files" "$all" "$2"
    else
        printf '%s of the %s files of %s, concatenated' "$files" "$all" "$2"
    fi
}

echo "pakto benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)"
case $build_type in
Release|RelWithDebInfo|MinSizeRel) echo "binary: $PAKTO ($build_type build)" ;;
"") echo "binary: $PAKTO (build type unknown: no CMakeCache.txt beside it)" ;;
*) echo "binary: $PAKTO ($build_type build)"
   echo "WARNING: not an optimised build (CMAKE_BUILD_TYPE '$build_type'); use an empty BUILD_DIR to get a Release build" ;;
esac
echo "timing: pinned to CPU $CPU (taskset -c $CPU), one warm-up round then $ROUNDS rounds, every command once a round"
echo "        (order reversed every other round); input from a file, output to /dev/null;"
echo "        load average ${load_before:-n/a} before the rounds, ${load_after:-n/a} after"
if [ $pas_kind = real ]; then
    echo "inputs: Pascal $(mib "$B_big_pas"): $(describe "$N_big_pas" "$pas_root" "$work/pas.all") (*.pas *.pp *.inc *.lpr that"
    echo "        pakto formats with exit status 0 and an empty standard error under none, -r20 -b -c and -s)"
else
    echo "inputs: Pascal $(mib "$B_big_pas"): generated (gen_pascal.py, seed $SEED) after ${#pas_progs[@]} repository programs"
fi
if [ $mod_kind = real ]; then
    echo "        Modula-2 $(mib "$B_big_mod"): $(describe "$N_big_mod" "$mod_root" "$work/mod.all") (*.mod *.def, -m)"
else
    echo "        Modula-2 $(mib "$B_big_mod"): generated (gen_modula.py, seed $SEED) after ${#mod_progs[@]} repository programs"
fi
echo
printf '%-18s %-8s %7s %7s %7s %7s  %7s %7s %13s  %-7s %s\n' \
    "command" "input" "CPU s" "wall s" "MB/s" "out/in" "CPU/tr" "wall/tr" "CPU/tr range" "target" ""
for n in "pakto" "pakto -r20 -b -c" "pakto -s" "pakto -m" "$TR_PAS" "$TR_MOD" "cat | cat"; do
    case $n in "pakto -m"|"$TR_MOD") kind=Modula-2; bytes=$B_big_mod;; *) kind=Pascal; bytes=$B_big_pas;; esac
    oi=""
    [ -n "${outbytes[$n]:-}" ] && oi=$(awk -v o="${outbytes[$n]}" -v b="$bytes" 'BEGIN { printf "%.3f", o / b }')
    rc="" rw="" range="" tg="" v=""
    if [ -n "${r_cpu[$n]:-}" ]; then
        rc=${r_cpu[$n]} rw=${r_wall[$n]}
        [ "$rc" = fail ] || range="${r_lo[$n]}-${r_hi[$n]}"
    fi
    case $n in tr*) rc=base rw=base;; esac
    if [ -n "${limit[$n]:-}" ]; then
        tg="<= ${limit[$n]}"; v=$(verdict "$rc" "${limit[$n]}")
    fi
    printf '%-18s %-8s %7s %7s %7s %7s  %7s %7s %13s  %-7s %s\n' "$n" "$kind" \
        "${cpu_s[$n]:-n/a}" "${wall_s[$n]:-n/a}" "$(mbps "$bytes" "${cpu_s[$n]:-fail}")" \
        "$oi" "$rc" "$rw" "$range" "$tg" "$v"
done
echo "(CPU s, wall s: medians over the rounds, CPU = user + system time of the command's processes;"
echo " MB/s = 10^6 input bytes per CPU second; out/in = output bytes per input byte; CPU/tr, wall/tr ="
echo " median of the per-round ratios to tr -s ' \\t\\n' on the same input in the same round, with the"
echo " smallest and largest per-round CPU ratio; the targets are on CPU/tr)"
echo
echo "per input byte, under cachegrind --cache-sim=no --branch-sim=yes ($(mib "$B_ipb_pas") Pascal, $(mib "$B_ipb_mod") Modula-2,"
echo "whole files spread over the inputs above):"
printf '%-18s %-8s %9s %11s %9s %11s\n' "" "input" "instr/B" "mispred/B" "instr/tr" "mispred/tr"
for row in "${ev_rows[@]}"; do
    IFS='|' read -r name in opts <<< "$row"
    case $in in *.mod) kind=Modula-2;; *) kind=Pascal;; esac
    b=$(base_of "$name")
    ri=$(awk -v a="${ipb[$name]:-n/a}" -v b="${ipb[$b]:-n/a}" 'BEGIN { if (a !~ /^[0-9.]+$/ || b !~ /^[0-9.]+$/ || b <= 0) print "n/a"; else printf "%.2f", a / b }')
    rm_=$(awk -v a="${mpb[$name]:-n/a}" -v b="${mpb[$b]:-n/a}" 'BEGIN { if (a !~ /^[0-9.]+$/ || b !~ /^[0-9.]+$/ || b <= 0) print "n/a"; else printf "%.2f", a / b }')
    printf '%-18s %-8s %9s %11s %9s %11s\n' "$name" "$kind" "${ipb[$name]:-n/a}" "${mpb[$name]:-n/a}" "$ri" "$rm_"
done
echo "(instr = I refs; mispred = conditional + indirect branch mispredictions, Bcm + Bim)"
echo
echo "peak resident memory of pakto ($rss_method, maximum resident set size, median of 3 runs):"
printf '%-18s %23s %23s %8s\n' "" "1 MiB input" "large input" "change"
rss_max=0; rss_dev=0; rss_bad=0
for n in "pakto" "pakto -r20 -b -c" "pakto -s" "pakto -m"; do
    a=${rss_small[$n]:-fail}; b=${rss_big[$n]:-fail}
    if [[ $a =~ ^[0-9]+$ && $b =~ ^[0-9]+$ ]]; then
        ch=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%+.1f%%", 100 * (b - a) / a }')
        rss_max=$(( a > rss_max ? a : rss_max )); rss_max=$(( b > rss_max ? b : rss_max ))
        rss_dev=$(awk -v a="$a" -v b="$b" -v d="$rss_dev" 'BEGIN { x = 100 * (b - a) / a; if (x < 0) x = -x; print (x > d ? x : d) }')
    else
        ch="n/a"; rss_bad=1
    fi
    case $n in "pakto -m") bs=$B_small_mod bb=$B_big_mod;; *) bs=$B_small_pas bb=$B_big_pas;; esac
    printf '%-18s %8s KiB %12s %8s KiB %12s %8s\n' "$n" "$a" "($(mib "$bs"))" "$b" "($(mib "$bb"))" "$ch"
done
echo

# -------------------------------------------------------------- targets ---
line() { printf '  %-7s %-52s %s\n' "$1" "$2" "$3"; }
echo "targets:"
for n in "pakto" "pakto -r20 -b -c" "pakto -s" "pakto -m"; do
    v=${r_cpu[$n]:-n/a}
    line "$(verdict "$v" "${limit[$n]}")" "$n CPU time / tr's <= ${limit[$n]}" "$v"
done
if [ $HAVE_MAP = 1 ]; then
    line "$(verdict "$map_ratio" 1.30)" "pakto --map CPU time / pakto's <= 1.30" "$map_ratio"
else
    line "n/a" "pakto --map CPU time / pakto's <= 1.30" "no maps in this binary"
fi
if [ $rss_bad = 0 ]; then
    line "$(verdict "$rss_max" "$RSS_LIMIT_KIB")" "peak RSS <= 4 MiB ($RSS_LIMIT_KIB KiB)" "$rss_max KiB at most"
    line "$(verdict "$rss_dev" "$RSS_FLAT_PCT")" "peak RSS flat: within $RSS_FLAT_PCT%, 1 MiB vs large input" \
        "$(awk -v d="$rss_dev" 'BEGIN { printf "%.1f%%", d }') at most"
else
    line "n/a" "peak RSS <= 4 MiB ($RSS_LIMIT_KIB KiB)" "not measured"
    line "n/a" "peak RSS flat: within $RSS_FLAT_PCT%, 1 MiB vs large input" "not measured"
fi

# ------------------------------------------------------------ tree row ---
echo
# A binary from before the tree mode answers -o as an unknown option: the
# row is left out, which is no failed measurement, so that such a release
# can still be compared with a newer build on everything else.
probe=$("$PAKTO" -o 2>&1 < /dev/null)
if [[ $probe == *"illegal option"* ]]; then
    say "$PAKTO has no tree mode (-o): no tree row"
    echo "tree mode: not in this binary (it refuses -o); no tree row"
else
    say "the tree mode (bench/tree.sh)"
    RUNS=$ROUNDS SEED=$SEED bash "$here/tree.sh" "$PAKTO" "$work/tree-bench" || failed=1
    rm -rf "$work/tree-bench"
fi

say "done in $SECONDS s"
[ $failed = 0 ] || say "some measurements could not be made (see above)"
exit $failed
