#!/usr/bin/env bash
# map_speed.sh BINARY [OTHER_BINARY]
#
# What a source map costs: for each binary, instructions per input byte
# (cachegrind, --cache-sim=no) under none, -s and -r20 -b -c, each without
# and with --map=FILE, on a slice of real code; then the CPU time (user +
# system, taskset -c BENCH_CPU) of the same binary with --map against
# without it, on the slice repeated, in alternating rounds (the order of
# the binaries reversed every other round), as the median of the rounds'
# ratios. bench/run.sh has the row this is the target of; this is the
# quicker look while working on it.
#
# The slice: whole files of Free Pascal's sources (PASCAL_ROOT, default
# /usr/share/fpcsrc/3.2.2) that the first binary formats with status 0
# and nothing on standard error under the three option sets, taken in a
# fixed shuffled order until SLICE_MB (default 8) MiB; the timed input is
# the slice REPEAT times (default 12).
#
# Environment: PASCAL_ROOT, SLICE_MB, REPEAT, ROUNDS (default 7),
# BENCH_CPU (default 2), KEEP=1 to keep the work folder.
set -u -o pipefail
export LC_ALL=C

[ $# -ge 1 ] || { echo "usage: $0 BINARY [OTHER_BINARY]" >&2; exit 2; }
root=${PASCAL_ROOT:-/usr/share/fpcsrc/3.2.2}
slice_mb=${SLICE_MB:-8}
repeat=${REPEAT:-12}
rounds=${ROUNDS:-7}
cpu=${BENCH_CPU:-2}
work=$(mktemp -d)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
for tool in valgrind taskset python3 awk; do
    command -v $tool >/dev/null || { echo "map_speed: $tool is missing" >&2; exit 1; }
done
[ -d "$root" ] || { echo "map_speed: no Pascal tree at $root" >&2; exit 1; }

echo "slice of $slice_mb MiB from $root" >&2
python3 - "$1" "$root" "$slice_mb" "$work/slice.pas" <<'EOF'
import os, random, subprocess, sys
binary, root, mb, out = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
files = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs
               if f.lower().endswith(('.pas', '.pp', '.inc')))
random.Random(1).shuffle(files)
total = 0
with open(out, 'wb') as slice_file:
    for name in files:
        text = open(name, 'rb').read()
        if b'\x1a' in text:
            continue
        runs = (subprocess.run([binary] + opts, input=text, capture_output=True)
                for opts in ([], ['-s'], ['-r20', '-b', '-c']))
        if not all(run.returncode == 0 and not run.stderr for run in runs):
            continue
        if not text.endswith(b'\n'):
            text += b'\n'
        slice_file.write(text)
        total += len(text)
        if total >= mb * 1024 * 1024:
            break
EOF
size=$(stat -c %s "$work/slice.pas")
for _ in $(seq "$repeat"); do cat "$work/slice.pas"; done > "$work/timed.pas"

printf 'instructions per byte (%d bytes)\n' "$size"
printf '%-10s %-14s %10s %10s %8s\n' binary options plain --map ratio
n=0
for binary in "$@"; do
    n=$((n + 1))
    for opts in "" "-s" "-r20 -b -c"; do
        ipb() {
            valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null \
                "$binary" $opts "$@" "$work/slice.pas" 2>&1 >/dev/null |
                awk -v size="$size" '/I *refs/ { gsub(",", "", $4); printf "%.3f", $4 / size }'
        }
        plain=$(ipb)
        mapped=$(ipb --map="$work/ipb.map")
        printf '%-10s %-14s %10s %10s %8s\n' "#$n" "[${opts:-none}]" "$plain" "$mapped" \
            "$(awk -v a="$mapped" -v b="$plain" 'BEGIN { printf "%.3f", a / b }')"
    done
done

echo "CPU time, $rounds rounds pinned to CPU $cpu, input $((size * repeat)) bytes"
python3 - "$rounds" "$cpu" "$work" "$@" <<'EOF'
import resource, statistics, subprocess, sys
rounds, cpu, work, binaries = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
def cpu_time(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(work + '/timed.pas', 'rb') as source, open('/dev/null', 'wb') as sink:
        subprocess.run(['taskset', '-c', cpu] + command, stdin=source, stdout=sink, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
times = {}
for r in range(rounds + 1):  # the first round warms up
    for b in (binaries if r % 2 == 0 else binaries[::-1]):
        for mapped in (False, True):
            t = cpu_time([b] + (['--map=' + work + '/timed.map'] if mapped else []))
            if r:
                times.setdefault((b, mapped), []).append(t)
for n, b in enumerate(binaries, 1):
    plain, mapped = times[(b, False)], times[(b, True)]
    ratio = statistics.median(m / p for p, m in zip(plain, mapped))
    print(f'#{n}: {statistics.median(plain):.3f} s, with --map {statistics.median(mapped):.3f} s, '
          f'ratio {ratio:.3f} (target <= 1.30)')
EOF
