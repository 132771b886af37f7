#!/usr/bin/env python3
"""Benchmark inputs made of real source files (bench/run.sh).

    real_input.py make LIST OUT [BYTES [AFTER]]
    real_input.py where OUT LINE

make: the files named in LIST (one path a line), in that order, written
one after the other into OUT, each ending in a newline (one is added to a
file whose last byte is not one, so that a // comment or an open line
does not run on into the next file).  BYTES 0 or absent: every file once.
BYTES below the total: a sample of whole files of about BYTES, spread
evenly over the list, so that it holds the same mix of code as the whole
(a file is taken when, with half of it, the sample stays within its share
of what the list has passed, so that a file much larger than a small
sample's share never swamps it).  BYTES above the total: the whole list
again and again until OUT holds at least BYTES.  Whole files only,
because a cut inside a comment or a string would make pakto stop.  OUT.files records the files
written, in order, with the number of lines each adds.  AFTER, when given,
is written behind every file, on a line of its own: for Pascal,
"{$mode tp}", so that what a file leaves set for the comments behind it
(a "{$mode objfpc}" nests them) is set back, and every file is read as it
is read alone.  Prints
"FILES<tab>BYTES<tab>REPEATS<tab>LIST_BYTES": the number of distinct files
written, the size of OUT, how many times the list was written (1 unless it
was repeated) and the size of the whole list.

where: the file of OUT that holds line LINE (counted from 1, as pakto
counts lines: LF, CR LF and a CR alone each end one), from OUT.files, for
run.sh to leave out a file on which the concatenation stops pakto.
"""

import os
import sys

sys.dont_write_bytecode = True


def lines_of(data):
    """Line ends as pakto counts them."""
    return data.count(b"\n") + data.count(b"\r") - data.count(b"\r\n")


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data and not data.endswith(b"\n"):
        data += b"\n"
    return data


def cmd_make(args):
    names = [l for l in open(args[0], encoding="utf-8", errors="surrogateescape").read().split("\n") if l]
    out, target = args[1], int(args[2]) if len(args) > 2 else 0
    after = (args[3] + "\n").encode() if len(args) > 3 and args[3] else b""
    sizes = [os.path.getsize(n) for n in names]
    total = sum(sizes)
    if 0 < target < total:
        chosen, taken, passed = [], 0, 0
        for n, s in zip(names, sizes):
            passed += s
            if taken + s / 2 <= target * passed / total:
                chosen.append(n)
                taken += s
        order, repeats = chosen, 1
    elif target > total > 0:
        repeats = -(-target // total)
        order = names * repeats
    else:
        order, repeats = names, 1
    written = 0
    cache = {}
    with open(out, "wb") as o, open(out + ".files", "w", encoding="utf-8", errors="surrogateescape") as idx:
        for n in order:
            if repeats > 1:
                if n not in cache:
                    cache[n] = read(n)
                data = cache[n]
            else:
                data = read(n)
            data += after
            o.write(data)
            written += len(data)
            idx.write("%d\t%s\n" % (lines_of(data), n))
            if repeats > 1 and written >= target:
                break
    print("%d\t%d\t%d\t%d" % (len(set(order)), written, repeats, total))


def cmd_where(args):
    line, at = int(args[1]), 0
    with open(args[0] + ".files", encoding="utf-8", errors="surrogateescape") as idx:
        for entry in idx:
            n, name = entry.rstrip("\n").split("\t", 1)
            at += int(n)
            if line <= at:
                print(name)
                return
    sys.exit(1)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "make":
        cmd_make(sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "where":
        cmd_where(sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
