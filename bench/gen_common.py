"""Shared parts of the benchmark's source generators (gen_pascal.py and
gen_modula.py): vocabulary, indentation styles, size parsing and the output
loop with its unit pool.  Standard library only."""

import random
import sys

WORDS = """
account active add address after alpha amount angle answer area argument array
attr auto average back balance base batch begin_ bit block blue body bottom
bound box buffer button byte cache calc call capacity card carry case_ cell
center chain change channel char check child choice circle class_ clear clock
close code color column command common compare count counter cursor data date
day debug default delay delta depth device digit dir disk display done down
draw drive edit element empty entry error event exit_ extra field file_ fill
filter find first flag float font format frame free front full gamma get global
graph grid group handle hash head header height help high hold home index info
init input insert item job key kind label_ last left length level limit line
link list load local lock long loop low main map mark mask match max memory
menu merge message min mode modem month mouse move name next node number offset
old open option order origin output page palette parent parse part path pattern
pixel place point pointer port pos prev print priority proc queue quit range
rate read ready record_ rect red ref region remove report reset result right
root row rule save scale scan screen search sector select shape shift side sign
size slot sort source space speed stack start state status step stop store
stream string_ style sum swap switch table tag target task temp term text tick
time timer title token top total track tree type_ unit_ update upper user value
vector view volume wait width window word_ work write year zone
""".split()
WORDS = [w for w in WORDS if not w.endswith("_")]

PROSE = """
the this that is are was be to of and a in for on with as by at from it not
or which when if then must should will may can each every all only also
returns sets gets computes checks reads writes keeps holds updates clears
value list table buffer record field line screen file error state count
caller result pointer index entry here now later before after first last
note fixme todo assumes never always unless until while because so
""".split()


def pick_words(r, n):
    """n words of comment or string prose."""
    out = []
    for _ in range(n):
        if r.random() < 0.3:
            out.append(r.choice(WORDS))
        else:
            out.append(r.choice(PROSE))
    if out and r.random() < 0.5:
        out[0] = out[0].capitalize()
    if out and r.random() < 0.4:
        out[-1] += r.choice([".", ".", ",", ":", "!", "?", ";"])
    return out


def parse_size(text):
    """'200M' -> 209715200; suffixes k, M, G are powers of 1024."""
    t = text.strip()
    mult = 1
    if t and t[-1] in "kKmMgG":
        mult = {"k": 1 << 10, "m": 1 << 20, "g": 1 << 30}[t[-1].lower()]
        t = t[:-1]
    return int(float(t) * mult)


class Emitter:
    """Random state plus the indentation style of the unit being written."""

    def __init__(self, seed):
        self.r = random.Random(seed)
        self.new_indent_style()

    def new_indent_style(self):
        r = self.r
        x = r.random()
        if x < 0.3:
            self.style, self.step = "spaces", "  "
        elif x < 0.5:
            self.style, self.step = "spaces", "    "
        elif x < 0.6:
            self.style, self.step = "spaces", "   "
        elif x < 0.8:
            self.style, self.step = "tabs", "\t"
        else:
            # editor style: 4 columns per level, every 8 columns as a tab
            self.style, self.step = "mixed", "    "

    def ind(self, level):
        if self.style == "mixed":
            cols = 4 * level
            return "\t" * (cols // 8) + " " * (cols % 8)
        return self.step * level

    def blank_run(self):
        x = self.r.random()
        if x < 0.3:
            return 0
        if x < 0.8:
            return 1
        if x < 0.95:
            return 2
        return self.r.randint(3, 5)


def main_loop(cls, argv, doc):
    size = None
    seed = 1
    pool_max = 16 << 20
    args = list(argv)
    try:
        while args:
            a = args.pop(0)
            if a == "--seed":
                seed = int(args.pop(0))
            elif a == "--pool":
                pool_max = parse_size(args.pop(0))
            elif a in ("-h", "--help"):
                sys.stdout.write(doc)
                return 0
            elif size is None:
                size = parse_size(a)
            else:
                raise ValueError(a)
        if size is None:
            raise ValueError("SIZE missing")
    except (ValueError, IndexError) as e:
        sys.stderr.write("usage: %s SIZE [--seed N] [--pool SIZE] (%s)\n"
                         % (sys.argv[0], e))
        return 2

    gen = cls(seed)
    out = sys.stdout.buffer
    written = 0
    chunk = []
    chunk_bytes = 0

    def put(b):
        nonlocal written, chunk_bytes
        chunk.append(b)
        chunk_bytes += len(b)
        written += len(b)
        if chunk_bytes >= 1 << 20:
            out.write(b"".join(chunk))
            chunk.clear()
            chunk_bytes = 0

    pool = []
    pool_bytes = 0
    while written < size and pool_bytes < pool_max:
        u = gen.unit().encode("ascii")
        pool.append(u)
        pool_bytes += len(u)
        put(u)
    rnd = 1
    while written < size:
        rnd += 1
        order = list(range(len(pool)))
        gen.r.shuffle(order)
        put(gen.round_header(rnd).encode("ascii"))
        for i in order:
            if written >= size:
                break
            put(pool[i])
    out.write(b"".join(chunk))
    out.flush()
    return 0
