#!/usr/bin/env bash
# pakto benchmark: speed against trivial byte filters and ptop, instructions
# per byte, and peak memory at two input sizes; then the tree row
# (bench/tree.sh): pakto -o over Free Pascal's sources against one pakto over
# the same files concatenated.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/ in the repository; if BUILD_DIR/pakto is
# missing it is built there in Release mode.  The table goes to standard
# output, progress to standard error.
#
# Environment (all optional):
#   BENCH_DIR  scratch directory for the inputs (default: a fresh mktemp -d)
#   KEEP=1     keep the inputs and logs instead of removing them at the end
#   SIZE_MB    size of each large input in MiB (default 200)
#   RUNS       timed runs per command after one warm-up (default 5)
#   PTOP_MB    size of the slice ptop runs on, in MiB (default 8)
#   IPB_MB     size of the slice run under callgrind, in MiB (default 5)
#   SEED       generator seed (default 1)
#
# MB/s means 10^6 bytes per second; sizes are given in MiB and KiB.
# Exit status: 0 when every measurement ran (whether or not the targets are
# met), 1 when something could not run at all.

set -u -o pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-$repo/build}
SIZE_MB=${SIZE_MB:-200}
RUNS=${RUNS:-5}
PTOP_MB=${PTOP_MB:-8}
IPB_MB=${IPB_MB:-5}
SEED=${SEED:-1}
SMALL_MB=1

MIB=1048576
failed=0

say() { printf '%s\n' "bench: $*" >&2; }
die() { say "$*"; exit 1; }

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

have python3 || die "python3 is needed for the source generators"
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
our_files=()
cleanup() {
    if [ "${KEEP:-0}" = 1 ]; then
        say "inputs and logs kept in $work"
    elif [ "$own_dir" = 1 ]; then
        rm -rf "$work"
    else
        (cd "$work" && rm -f "${our_files[@]}" cg.*.out) 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --------------------------------------------------------------- inputs ---
fsize() { stat -c %s "$1"; }

# Repository programs that pakto accepts on their own (a program that stops
# the run, or holds the Ctrl-Z that ends input, would cut the large input).
usable_programs() { # mode-option files...
    local opt=$1 f; shift
    for f in "$@"; do
        [ -f "$f" ] || continue
        if [ "$(tr -dc '\032' < "$f" | wc -c)" != 0 ]; then
            say "leaving out $f (holds Ctrl-Z)"
        elif ! "$PAKTO" $opt < "$f" > /dev/null 2>&1; then
            say "leaving out $f (pakto $opt stops on it)"
        else
            printf '%s\n' "$f"
        fi
    done
}

# make_input OUT TARGET_BYTES GENERATOR PROGRAMS...: the programs, each
# ending in a newline, then generated text up to at least TARGET_BYTES.  The
# generators emit a prefix of the same stream for a smaller size, so a smaller
# input is a prefix of a larger one.
make_input() {
    local out=$1 target=$2 gen=$3 f need; shift 3
    our_files+=("$(basename "$out")")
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

shopt -s nullglob
mapfile -t pas_progs < <(usable_programs "" "$repo"/tests/programs/*.pas "$repo"/examples/*.pas)
mapfile -t mod_progs < <(usable_programs "-m" "$repo"/tests/programs/*.mod "$repo"/examples/*.mod)
shopt -u nullglob
prog_bytes() { local n=0 f; for f in "$@"; do n=$(( n + $(fsize "$f") )); done; echo $n; }
pas_prog_bytes=$(prog_bytes "${pas_progs[@]}")
mod_prog_bytes=$(prog_bytes "${mod_progs[@]}")

say "generating inputs in $work"
PAS=$work/big.pas;   MOD=$work/big.mod
PAS1=$work/small.pas; MOD1=$work/small.mod
PASP=$work/ptop.pas
PASI=$work/ipb.pas;  MODI=$work/ipb.mod
make_input "$PAS"  $(( SIZE_MB * MIB ))  gen_pascal.py "${pas_progs[@]}" &&
make_input "$PAS1" $(( SMALL_MB * MIB )) gen_pascal.py "${pas_progs[@]}" &&
make_input "$PASP" $(( PTOP_MB * MIB ))  gen_pascal.py "${pas_progs[@]}" &&
make_input "$PASI" $(( IPB_MB * MIB ))   gen_pascal.py "${pas_progs[@]}" &&
make_input "$MOD"  $(( SIZE_MB * MIB ))  gen_modula.py "${mod_progs[@]}" &&
make_input "$MOD1" $(( SMALL_MB * MIB )) gen_modula.py "${mod_progs[@]}" &&
make_input "$MODI" $(( IPB_MB * MIB ))   gen_modula.py "${mod_progs[@]}" ||
    die "could not build the inputs"
for f in "$PAS" "$MOD" "$PAS1" "$MOD1" "$PASP" "$PASI" "$MODI"; do
    eval "B_$(basename "$f" | tr . _)=$(fsize "$f")"
done

# ------------------------------------------------------------- commands ---
# Each timed command: a name, the input it reads, the shell text to run.
names=(); inputs=(); cmds=()
add() { names+=("$1"); inputs+=("$2"); cmds+=("$3"); }
add "pakto"                  "$PAS"  '"$PAKTO" < "$PAS" > /dev/null'
add "pakto -r20 -b -c"       "$PAS"  '"$PAKTO" -r20 -b -c < "$PAS" > /dev/null'
add "pakto -m"               "$MOD"  '"$PAKTO" -m < "$MOD" > /dev/null'
add "pakto -s"               "$PAS"  '"$PAKTO" -s < "$PAS" > /dev/null'
add "tr -s ' \\t\\n'"        "$PAS"  'tr -s " \t\n" < "$PAS" > /dev/null'
add "cat | cat"              "$PAS"  'cat "$PAS" | cat > /dev/null'
if have ptop; then
    PTOP=$(command -v ptop)
    add "ptop"               "$PASP" '(cd "$work" && "$PTOP" "$PASP" /dev/null > /dev/null)'
    add "pakto (ptop slice)" "$PASP" '"$PAKTO" < "$PASP" > /dev/null'
else
    say "ptop not found (it comes with Free Pascal): no ptop baseline"
    failed=1
fi
ncmd=${#names[@]}

now() { echo "${EPOCHREALTIME/,/.}"; }
run_timed() { # index -> prints seconds, or "fail"
    local t0 t1 rc
    t0=$(now)
    eval "${cmds[$1]}" 2> "$work/stderr.txt"
    rc=$?
    t1=$(now)
    if [ $rc != 0 ]; then echo fail; return; fi
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}
our_files+=(stderr.txt rss.txt count.txt)

# Check run: exit status and output size of every pakto command.
declare -A outbytes
for i in $(seq 0 $((ncmd - 1))); do
    case ${names[$i]} in
    pakto*)
        c=${cmds[$i]%> /dev/null}
        eval "$c" 2> "$work/stderr.txt" | wc -c > "$work/count.txt"
        st=${PIPESTATUS[0]}
        outbytes[$i]=$(tr -d ' ' < "$work/count.txt")
        if [ "$st" != 0 ] || [ -s "$work/stderr.txt" ]; then
            say "'${names[$i]}' failed on $(basename "${inputs[$i]}"): $(head -c 300 "$work/stderr.txt")"
            die "pakto could not process the benchmark input"
        fi ;;
    esac
done

declare -A times
say "warm-up, then $RUNS timed rounds (every command once per round)"
for round in $(seq 0 "$RUNS"); do
    for i in $(seq 0 $((ncmd - 1))); do
        t=$(run_timed "$i")
        if [ "$t" = fail ]; then
            say "'${names[$i]}' failed: $(head -c 300 "$work/stderr.txt")"
            failed=1
        fi
        (( round == 0 )) && continue
        times[$i]="${times[$i]:-} $t"
    done
    (( round == 0 )) || say "round $round/$RUNS done"
done

median() { # list of numbers, or "fail" if any failed
    case " $* " in *" fail "*) echo fail; return;; esac
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
declare -A med
for i in $(seq 0 $((ncmd - 1))); do
    # shellcheck disable=SC2086
    med[$i]=$(median ${times[$i]})
done
idx() { local i; for i in $(seq 0 $((ncmd - 1))); do [ "${names[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }

# ------------------------------------------------ instructions per byte ---
perf_ok=0
if have perf && perf stat -x, -e instructions true 2>&1 >/dev/null | grep -q '^[0-9]'; then
    perf_ok=1
fi
ipb_method="n/a"
count_instr() { # input, command words... -> total instructions, or empty
    local in=$1; shift
    if [ $perf_ok = 1 ]; then
        perf stat -x, -e instructions -o "$work/perf.txt" "$@" < "$in" > /dev/null 2>&1 || return
        awk -F, '$3 ~ /^instructions/ || $3 == "instructions:u" { print $1; exit }' "$work/perf.txt"
    else
        rm -f "$work"/cg.*.out
        valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/cg.%p.out" \
            "$@" < "$in" > /dev/null 2> "$work/valgrind.txt" || return
        # one file per traced process; each has a "totals:" line (older
        # versions only "summary:"), counted once per file
        awk 'FNR == 1 { if (t != "") n += t; else n += s; t = ""; s = "" }
             /^totals:/ { t = $2 } /^summary:/ { s = $2 }
             END { if (t != "") n += t; else n += s; if (n) print n }' "$work"/cg.*.out
        rm -f "$work"/cg.*.out
    fi
}
our_files+=(perf.txt valgrind.txt)
declare -A ipb
if [ $perf_ok = 1 ] || have valgrind; then
    if [ $perf_ok = 1 ]; then
        ipb_method="perf stat, full inputs"; IP=$PAS; IM=$MOD
    else
        ipb_method="callgrind, $IPB_MB MiB slices"; IP=$PASI; IM=$MODI
    fi
    say "counting instructions ($ipb_method)"
    for row in "pakto|$IP|" "pakto -r20 -b -c|$IP|-r20 -b -c" "pakto -m|$IM|-m" "tr|$IP|"; do
        IFS='|' read -r name in opts <<< "$row"
        if [ "$name" = tr ]; then
            n=$(count_instr "$in" tr -s ' \t\n')
        else
            # shellcheck disable=SC2086
            n=$(count_instr "$in" "$PAKTO" $opts)
        fi
        if [ -n "$n" ]; then
            ipb[$name]=$(awk -v n="$n" -v b="$(fsize "$in")" 'BEGIN { printf "%.2f", n / b }')
        else
            ipb[$name]="fail"; failed=1
        fi
    done
else
    say "neither perf nor valgrind usable: no instruction counts"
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
say "measuring peak memory ($rss_method)"
declare -A rss_small rss_big
for row in "pakto|$PAS1|$PAS|" "pakto -r20 -b -c|$PAS1|$PAS|-r20 -b -c" "pakto -m|$MOD1|$MOD|-m"; do
    IFS='|' read -r name small big opts <<< "$row"
    # shellcheck disable=SC2086
    rss_small[$name]=$(median $(for k in 1 2 3; do peak_kib "$small" "$PAKTO" $opts; done))
    # shellcheck disable=SC2086
    rss_big[$name]=$(median $(for k in 1 2 3; do peak_kib "$big" "$PAKTO" $opts; done))
    case "${rss_small[$name]} ${rss_big[$name]}" in *fail*|" "*|*" ") failed=1;; esac
done

# ---------------------------------------------------------------- table ---
mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }
mbps() { awk -v b="$1" -v t="$2" 'BEGIN { if (t == "fail" || t <= 0) print "fail"; else printf "%.1f", b / 1e6 / t }'; }
# per-byte ratio: (t1/b1) / (t2/b2)
pbratio() { awk -v t1="$1" -v b1="$2" -v t2="$3" -v b2="$4" 'BEGIN {
    if (t1 == "fail" || t2 == "fail" || t1 <= 0 || t2 <= 0) print "n/a"; else printf "%.3f", (t1 / b1) / (t2 / b2) }'; }

i_p=$(idx "pakto"); i_r=$(idx "pakto -r20 -b -c"); i_m=$(idx "pakto -m")
i_tr=$(idx "tr -s ' \\t\\n'"); i_cat=$(idx "cat | cat"); i_pt=$(idx "ptop"); i_ps=$(idx "pakto (ptop slice)")
tm() { [ "$1" -ge 0 ] && echo "${med[$1]}" || echo fail; }
bs() { [ "$1" -ge 0 ] && fsize "${inputs[$1]}" || echo 1; }

echo "pakto benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)"
echo "binary: $PAKTO${build_type:+ ($build_type build)}"
case $build_type in
Release|RelWithDebInfo|MinSizeRel) ;;
*) echo "WARNING: not an optimised build (CMAKE_BUILD_TYPE '${build_type:-unknown}'); use an empty BUILD_DIR to get a Release build" ;;
esac
echo "timing: median of $RUNS runs after one warm-up, commands interleaved round by round; input from a file, output to /dev/null"
echo "inputs: Pascal $(mib "$B_big_pas") ($pas_prog_bytes bytes from ${#pas_progs[@]} repository programs, the rest generated, seed $SEED)"
echo "        Modula-2 $(mib "$B_big_mod") ($mod_prog_bytes bytes from ${#mod_progs[@]} repository programs, the rest generated)"
echo "        ptop runs on the first $(mib "$B_ptop_pas") of the Pascal input; its time is scaled per byte"
echo
printf '%-22s %-18s %10s %9s %8s\n' "command" "input" "median s" "MB/s" "out/in"
for i in $(seq 0 $((ncmd - 1))); do
    oi=""
    [ -n "${outbytes[$i]:-}" ] && oi=$(awk -v o="${outbytes[$i]}" -v b="$(bs "$i")" 'BEGIN { printf "%.3f", o / b }')
    case ${inputs[$i]} in *.mod) kind=Modula-2;; *) kind=Pascal;; esac
    printf '%-22s %-18s %10s %9s %8s\n' "${names[$i]}" "$kind $(mib "$(bs "$i")")" "${med[$i]}" \
        "$(mbps "$(bs "$i")" "${med[$i]}")" "$oi"
done
echo "(MB/s = 10^6 bytes per second; out/in = output bytes per input byte)"
echo
echo "pakto time / baseline time, per input byte:"
printf '%-22s %8s %8s %9s %13s\n' "" "/ tr" "/ cat" "/ ptop" "ptop speedup"
declare -A r_tr r_pt
for i in $i_p $i_r $i_m; do
    [ "$i" -ge 0 ] || continue
    n=${names[$i]}
    r_tr[$n]=$(pbratio "$(tm "$i")" "$(bs "$i")" "$(tm "$i_tr")" "$(bs "$i_tr")")
    rc=$(pbratio "$(tm "$i")" "$(bs "$i")" "$(tm "$i_cat")" "$(bs "$i_cat")")
    r_pt[$n]=$(pbratio "$(tm "$i")" "$(bs "$i")" "$(tm "$i_pt")" "$(bs "$i_pt")")
    sp=$(awk -v r="${r_pt[$n]}" 'BEGIN { if (r == "n/a" || r <= 0) print "n/a"; else printf "%.0fx", 1 / r }')
    printf '%-22s %8s %8s %9s %13s\n' "$n" "${r_tr[$n]}" "$rc" "${r_pt[$n]}" "$sp"
done
if [ "$i_ps" -ge 0 ]; then
    same=$(pbratio "$(tm "$i_ps")" 1 "$(tm "$i_pt")" 1)
    echo "(pakto -m is compared per byte with the Pascal baselines; on the very bytes ptop read, pakto's"
    echo " time is $same of ptop's, $(awk -v r="$same" 'BEGIN { if (r == "n/a" || r <= 0) print "n/a"; else printf "%.0fx", 1 / r }') faster)"
fi
echo
echo "instructions per input byte ($ipb_method):"
for n in "pakto" "pakto -r20 -b -c" "pakto -m" "tr"; do
    printf '  %-20s %s\n' "$n" "${ipb[$n]:-n/a}"
done
echo
echo "peak resident memory of pakto ($rss_method, maximum resident set size, median of 3 runs):"
printf '%-22s %12s %12s %9s\n' "" "$(mib "$B_small_pas" | sed 's/\.0 / /') input" "$(mib "$B_big_pas" | sed 's/\.0 / /') input" "change"
rss_max=0; rss_dev=0; rss_bad=0
for n in "pakto" "pakto -r20 -b -c" "pakto -m"; do
    a=${rss_small[$n]:-fail}; b=${rss_big[$n]:-fail}
    if [[ $a =~ ^[0-9]+$ && $b =~ ^[0-9]+$ ]]; then
        ch=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%+.1f%%", 100 * (b - a) / a }')
        rss_max=$(( a > rss_max ? a : rss_max )); rss_max=$(( b > rss_max ? b : rss_max ))
        rss_dev=$(awk -v a="$a" -v b="$b" -v d="$rss_dev" 'BEGIN { x = 100 * (b - a) / a; if (x < 0) x = -x; print (x > d ? x : d) }')
    else
        ch="n/a"; rss_bad=1
    fi
    printf '%-22s %8s KiB %8s KiB %9s\n' "$n" "$a" "$b" "$ch"
done
echo

# -------------------------------------------------------------- targets ---
verdict() { # condition-result text
    printf '  %-5s %-44s %s\n' "$1" "$2" "$3"
}
check() { # value op limit -> PASS / MISS / N/A
    awk -v v="$1" -v op="$2" -v l="$3" 'BEGIN {
        if (v == "n/a" || v == "fail" || v == "") { print "N/A"; exit }
        ok = (op == "<=") ? (v + 0 <= l + 0) : (v + 0 >= l + 0); print ok ? "PASS" : "MISS" }'
}
echo "targets:"
v=${r_tr[pakto]:-n/a}
verdict "$(check "$v" "<=" 1.0)" "pakto time / tr time <= 1.0" "$v"
v=${r_tr[pakto -r20 -b -c]:-n/a}
verdict "$(check "$v" "<=" 1.5)" "pakto -r20 -b -c time / tr time <= 1.5" "$v"
worst=$(awk -v a="${r_pt[pakto]:-n/a}" -v b="${r_pt[pakto -r20 -b -c]:-n/a}" 'BEGIN {
    if (a == "n/a" || b == "n/a") print "n/a"; else printf "%.1f", 1 / (a > b ? a : b) }')
verdict "$(check "$worst" ">=" 50)" "pakto >= 50x faster than ptop" "${worst}x per byte (slower of the Pascal runs)"
if [ $rss_bad = 0 ]; then
    verdict "$(check "$rss_max" "<=" 4096)" "peak RSS <= 4 MiB (4096 KiB)" "$rss_max KiB at most"
    verdict "$(check "$rss_dev" "<=" 5)" "peak RSS within 5%, $SMALL_MB MiB vs $SIZE_MB MiB input" "$(awk -v d="$rss_dev" 'BEGIN { printf "%.1f%%", d }') at most"
else
    verdict "N/A" "peak RSS <= 4 MiB" "not measured"
    verdict "N/A" "peak RSS within 5%" "not measured"
fi

# ------------------------------------------------------------ tree row ---
echo
say "the tree mode (bench/tree.sh)"
RUNS=$RUNS SEED=$SEED bash "$here/tree.sh" "$PAKTO" "$work/tree-bench" || failed=1
rm -rf "$work/tree-bench"

say "done in $SECONDS s"
[ $failed = 0 ] || say "some measurements could not be made (see above)"
exit $failed
