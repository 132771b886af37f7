#!/usr/bin/env python3
"""Timing rounds for pakto's benchmark (bench/run.sh).

    rounds.py run ROUNDS RAW -- NAME INPUT WORD... [-- NAME INPUT WORD...]...
    rounds.py median RAW NAME
    rounds.py ratio RAW NAME BASE
    rounds.py pick-cpu

run: one warm-up round, then ROUNDS timed rounds; every round runs each
command once (WORD... as an argument vector, no shell), standard input from
the file INPUT, standard output to /dev/null.  Odd rounds run the commands
in the order given, even rounds in reverse, so that no command always runs
right after the same one.  Each run is measured twice: wall time, and CPU
time, the user + system time of the command's processes (getrusage of the
waited-for children), which the other work on a shared machine disturbs
far less than the wall clock.  A run fails when it exits non-zero or
writes anything on standard error.  RAW gets one line per timed run:
round, name, wall seconds, CPU seconds, "ok" or "fail".  The script does
not pin itself: run.sh starts it under taskset -c CPU, and every command
inherits that one CPU.

median: the medians of NAME's wall and CPU times: "CPU<tab>WALL".

ratio: NAME against BASE, both timed in the same rounds on the same bytes:
the median of the per-round ratios NAME/BASE, for CPU and wall time, and
the smallest and largest per-round CPU ratio: "CPU<tab>WALL<tab>MIN<tab>MAX".
A ratio within a round cancels what slows both commands alike (another
job on the machine, the clock speed of the moment), which a ratio of two
medians taken over different moments does not.

median and ratio print "fail" in every field if any of the runs failed.

pick-cpu: the CPU this process may run on that was the least busy over
the next second (from /proc/stat), for run.sh to pin the rounds to.
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True


def say(text):
    print("bench: " + text, file=sys.stderr, flush=True)


def parse_commands(words):
    """NAME INPUT WORD... groups, each after a "--"."""
    cmds, cur = [], None
    for w in words:
        if w == "--":
            cur = []
            cmds.append(cur)
        elif cur is None:
            sys.exit("rounds.py: commands begin with --")
        else:
            cur.append(w)
    for c in cmds:
        if len(c) < 3:
            sys.exit("rounds.py: a command needs NAME INPUT WORD...")
    return [(c[0], c[1], c[2:]) for c in cmds]


def run_once(inp, argv, err):
    """(wall s, CPU s, ok) of one run of argv."""
    err.seek(0)
    err.truncate()
    with open(inp, "rb") as f, open(os.devnull, "wb") as out:
        ru0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        p = subprocess.run(argv, stdin=f, stdout=out, stderr=err)
        t1 = time.perf_counter()
        ru1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (ru1.ru_utime - ru0.ru_utime) + (ru1.ru_stime - ru0.ru_stime)
    err.flush()
    ok = p.returncode == 0 and os.fstat(err.fileno()).st_size == 0
    if not ok:
        err.seek(0)
        msg = err.read(300).decode("utf-8", "replace").strip()
        say("'%s' failed (exit status %d)%s" % (argv[0], p.returncode, ": " + msg if msg else ""))
    return t1 - t0, cpu, ok


def cmd_run(args):
    rounds, raw = int(args[0]), args[1]
    cmds = parse_commands(args[2:])
    with open(raw, "w") as log, tempfile.TemporaryFile() as err:
        for r in range(rounds + 1):
            order = cmds if r % 2 else list(reversed(cmds))
            for name, inp, argv in order:
                wall, cpu, ok = run_once(inp, argv, err)
                if r > 0:
                    log.write("%d\t%s\t%.6f\t%.6f\t%s\n" % (r, name, wall, cpu, "ok" if ok else "fail"))
            log.flush()
            say("warm-up round done" if r == 0 else "round %d/%d done" % (r, rounds))


def load(raw):
    runs = {}
    with open(raw) as f:
        for line in f:
            r, name, wall, cpu, status = line.rstrip("\n").split("\t")
            runs.setdefault(name, {})[int(r)] = (float(wall), float(cpu), status == "ok")
    return runs


def cmd_median(args):
    runs = load(args[0]).get(args[1], {})
    if not runs or not all(ok for _, _, ok in runs.values()):
        print("fail\tfail")
        return
    med = statistics.median
    print("%.4f\t%.4f" % (med(c for _, c, _ in runs.values()), med(w for w, _, _ in runs.values())))


def cmd_ratio(args):
    all_runs = load(args[0])
    a, b = all_runs.get(args[1], {}), all_runs.get(args[2], {})
    common = sorted(set(a) & set(b))
    if not common or not all(a[r][2] and b[r][2] for r in common) or \
            any(b[r][0] <= 0 or b[r][1] <= 0 for r in common):
        print("fail\tfail\tfail\tfail")
        return
    rc = [a[r][1] / b[r][1] for r in common]
    rw = [a[r][0] / b[r][0] for r in common]
    med = statistics.median
    print("%.3f\t%.3f\t%.3f\t%.3f" % (med(rc), med(rw), min(rc), max(rc)))


def cpu_times():
    """{cpu: (busy, total)} in clock ticks, from /proc/stat."""
    res = {}
    with open("/proc/stat") as f:
        for line in f:
            w = line.split()
            if w[0].startswith("cpu") and w[0] != "cpu":
                v = [int(x) for x in w[1:]]
                idle = v[3] + (v[4] if len(v) > 4 else 0)   # idle + iowait
                res[int(w[0][3:])] = (sum(v) - idle, sum(v))
    return res


def cmd_pick_cpu(_args):
    allowed = sorted(os.sched_getaffinity(0))
    try:
        t0 = cpu_times()
        time.sleep(1)
        t1 = cpu_times()
    except OSError:
        print(allowed[-1])
        return
    def load_of(c):
        if c not in t0 or c not in t1:
            return 2.0
        busy, total = t1[c][0] - t0[c][0], t1[c][1] - t0[c][1]
        return busy / total if total > 0 else 2.0
    # the least busy; of equals the highest numbered, since CPU 0 tends to
    # take more of the interrupts
    print(min(allowed, key=lambda c: (load_of(c), -c)))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    mode, args = sys.argv[1], sys.argv[2:]
    need = {"run": 4, "median": 2, "ratio": 3, "pick-cpu": 0}
    if mode not in need or len(args) < need[mode]:
        sys.exit(__doc__)
    {"run": cmd_run, "median": cmd_median, "ratio": cmd_ratio, "pick-cpu": cmd_pick_cpu}[mode](args)


if __name__ == "__main__":
    main()
