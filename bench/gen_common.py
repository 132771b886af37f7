"""Shared parts of the benchmark's source generators (gen_pascal.py and
gen_modula.py): vocabulary, size parsing, the output loop with its unit pool,
and the Emitter base class that writes everything the two languages build
alike.  Each generator's subclass supplies its own spelling and rules through
the tables and methods listed in Emitter's docstring.
Standard library only."""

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


def call(name, args, sep=", "):
    """`name(arg, ...)`, or the bare name when there are no arguments."""
    return name + ("(" + sep.join(args) + ")" if args else "")


class Emitter:
    """Random state plus the indentation style of the unit being written, and
    the parts of a unit that Turbo Pascal and Modula-2 build the same way.

    Every random choice comes from self.r, and the output for a seed depends
    on the order of the draws: code that draws in another order changes every
    benchmark input, even where the text it writes looks the same.

    A subclass supplies its language through these class attributes:
      UPPER_CASE_KEYWORDS  True where keywords are written in capitals
      TYPES                type names for fields, arrays and parameters
      IDENT_STYLES         mix (see pick) of methods word -> identifier
      STATEMENT_MIX        mix of methods level -> statement lines
      OPERATORS            binary operators as they are written
      SPACED_OPERATORS     the operators that get blanks around them 80% of
                           the time
      COND_JOINERS         operators joining two bracketed conditions
      PARAM_MODES          parameter group prefixes ("" for value groups)
      FIELD_ARRAY          %-format of an array field type: (high, type)
      ARRAY_TYPE           %-format of an array type: (low, high, index, type)
      INDEX_TYPES          second index types of ARRAY_TYPE
      POINTER_TO           what stands before a pointer's base type
      SUBRANGE_TYPE        %-format of a subrange type: (low, high)
      TAG_TYPES            types of a variant record's tag field
      LONG_COMMENT         %-format of a one-line comment around its text
      COMMENT_CONTINUATION indentation of a block comment's inner lines
    and these methods: round_header, unit_lines, comment,
    block_comment_delimiters, number, string, operand, simple_stmt,
    case_arm, hex_label, const_section, type_name, record_word, variant,
    set_type, param_type, routine_heading, plus those named in its mixes.
    """

    UPPER_CASE_KEYWORDS = False

    # How often each kind of declaration and of type declaration appears;
    # the two languages agree on these shares.
    DECLARATION_MIX = [(0.12, "const_section"), (0.24, "type_section"),
                       (0.34, "var_section"), (1.0, "routine")]
    TYPE_MIX = [(0.45, "record_type"), (0.6, "enum_type"),
                (0.75, "array_type"), (0.85, "pointer_type"),
                (0.93, "set_type"), (1.0, "subrange_type")]

    def __init__(self, seed):
        self.r = random.Random(seed)
        self.new_indent_style()

    # ---- choosing and spelling ------------------------------------------
    def pick(self, mix, draw=None):
        """The method named in `mix` for a random draw in [0, 1).

        A mix is a list of (bound, method name) pairs with rising bounds, the
        last one 1.0: the first pair whose bound exceeds the draw wins, so each
        method gets the share between its bound and the one before."""
        if draw is None:
            draw = self.r.random()
        for bound, name in mix:
            if draw < bound:
                return getattr(self, name)
        raise ValueError("mix does not end at 1.0")

    def kw(self, text):
        """A keyword both languages share, given in Pascal's spelling."""
        return text.upper() if self.UPPER_CASE_KEYWORDS else text

    # ---- layout -----------------------------------------------------------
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

    def blank_lines(self):
        return [""] * self.blank_run()

    def trail(self, s):
        """Maybe append a trailing comment or trailing blanks."""
        r = self.r
        x = r.random()
        if x < 0.12:
            return s + r.choice([" ", "  ", "\t"]) + self.comment()
        if x < 0.15:
            return s + r.choice([" ", "   ", "\t", " \t"])
        return s

    # ---- identifiers and numbers ------------------------------------------
    def ident(self):
        word = self.r.choice(WORDS)
        return self.pick(self.IDENT_STYLES)(word)

    def joined_words(self, word):
        return word.capitalize() + self.r.choice(WORDS).capitalize()

    def plain_word(self, word):
        return word

    def numbered_word(self, word):
        return word + str(self.r.randint(0, 99))

    def single_letter(self, word):
        return self.r.choice("abcdefghijklmnopqrstuvwxyz")

    def ident_list(self, lo, hi):
        return ", ".join(self.ident() for _ in range(self.r.randint(lo, hi)))

    def int_range(self, low_max, span_max):
        """`a..b` with a from 0 to low_max and b 1 to span_max above a."""
        a = self.r.randint(0, low_max)
        return "%d..%d" % (a, a + self.r.randint(1, span_max))

    def decimal(self):
        r = self.r
        return str(r.choice([0, 1, 2, 10, 16, 80, 255, 1000])
                   if r.random() < 0.5 else r.randint(0, 65535))

    def fixed_real(self):
        return "%d.%d" % (self.r.randint(0, 999), self.r.randint(0, 99999))

    def scaled_real(self):
        r = self.r
        return "%d.%dE%s%d" % (r.randint(0, 9), r.randint(0, 9999),
                               r.choice(["", "-", "+"]), r.randint(0, 38))

    # ---- prose: strings and comments --------------------------------------
    def prose(self, maxlen):
        """Words for a string literal of about `maxlen` characters."""
        r = self.r
        return " ".join(pick_words(r, r.randint(0, max(1, maxlen // 6))))

    def comment_text(self, lo, hi):
        r = self.r
        t = " ".join(pick_words(r, r.randint(lo, hi)))
        if r.random() < 0.15:
            t = t.replace(" ", "\t", r.randint(1, 3))
        if r.random() < 0.1:
            t += " -- don't change; see " + self.ident() + "."
        return t

    def long_comment_line(self):
        r = self.r
        n = r.choice([30, 50, 80]) if r.random() < 0.97 else r.randint(100, 150)
        # 960 characters keep the line under pakto's 1000-byte line limit
        return self.LONG_COMMENT % self.comment_text(n, n + 10)[:960]

    def block_comment(self, ind):
        """A multi-line comment, as a list of lines."""
        r = self.r
        n = r.randint(2, 12)
        op, cl = self.block_comment_delimiters()
        style = r.random()
        if style < 0.3:
            return self.boxed_comment(ind, n, op, cl)
        if style < 0.6:
            return self.paragraph_comment(ind, n, op, cl)
        if style < 0.8:
            return self.column_comment(ind, n, op, cl)
        return self.glossary_comment(ind, n, op, cl)

    def boxed_comment(self, ind, n, op, cl):
        """Between two bars of asterisks."""
        bar = "*" * self.r.randint(20, 74)
        lines = [ind + op + bar]
        for _ in range(n):
            lines.append(ind + "  " + self.comment_text(3, 14))
        lines.append(ind + " " + bar + cl)
        return lines

    def paragraph_comment(self, ind, n, op, cl):
        """Text from the opening line on, closed at the end of the last."""
        more = ind + self.COMMENT_CONTINUATION
        lines = [ind + op + " " + self.comment_text(2, 10)]
        for _ in range(n):
            lines.append(more + self.comment_text(0, 16))
        lines.append(more + self.comment_text(1, 5) + " " + cl)
        return lines

    def column_comment(self, ind, n, op, cl):
        """Delimiters on lines of their own; tabbed name columns, gaps."""
        r = self.r
        lines = [ind + op]
        for _ in range(n):
            if r.random() < 0.3:
                lines.append(ind + "\t" + self.ident() + "\t" +
                             self.comment_text(2, 8))
            elif r.random() < 0.1:
                lines.append("")
            else:
                lines.append(ind + "  " + self.comment_text(0, 14))
        lines.append(ind + cl)
        return lines

    def glossary_comment(self, ind, n, op, cl):
        """A heading and one line per name."""
        lines = [ind + op + " " + self.ident() + ": " +
                 self.comment_text(1, 6)]
        for _ in range(n // 2 + 1):
            lines.append(ind + "   " + self.ident() + " - " +
                         self.comment_text(2, 10))
        lines[-1] += " " + cl
        return lines

    def lead_comment(self, ind):
        """The comment, if any, above a routine."""
        r = self.r
        if r.random() < 0.6:
            return self.block_comment(ind)
        if r.random() < 0.4:
            return [ind + self.long_comment_line()]
        return []

    # ---- expressions ------------------------------------------------------
    def expr(self, depth=0):
        r = self.r
        parts = [self.operand(depth)]
        for _ in range(r.choice([0, 0, 1, 1, 2, 3]) if depth < 2 else 0):
            op = r.choice(self.OPERATORS)
            if op in self.SPACED_OPERATORS and r.random() < 0.8:
                op = " " + op + " "
            parts.append(self.right_operand(op, depth))
        return "".join(parts)

    def right_operand(self, op, depth):
        """A binary operator with what follows it."""
        return op + self.operand(depth)

    def cond(self):
        r = self.r
        c = self.expr(1)
        if r.random() < 0.3:
            c = "(" + c + ") " + r.choice(self.COND_JOINERS) + " (" + \
                self.expr(1) + ")"
        return c

    # ---- statements -------------------------------------------------------
    def statements(self, level, n):
        """n statements at indentation `level`, as lines; a ';' separates
        them and sometimes follows the last one too."""
        r = self.r
        out = []
        for i in range(n):
            lines = self.stmt(level)
            if i < n - 1 or r.random() < 0.3:
                lines[-1] += ";"
            out.extend(lines)
            if i < n - 1 and r.random() < 0.12:
                out.append("" if r.random() < 0.8 else self.ind(level))
        return out

    def stmt(self, level):
        # from level 6 on only simple statements, so that nesting ends
        draw = self.r.random() if level < 6 else 0.0
        return self.pick(self.STATEMENT_MIX, draw)(level)

    def simple_line(self, level):
        return [self.trail(self.ind(level) + self.simple_stmt())]

    def user_call(self):
        """A call of one of the program's own procedures."""
        args = [self.expr(1) for _ in range(self.r.randint(0, 3))]
        return call(self.ident(), args, ",")

    def repeat_stmt(self, level):
        ind = self.ind(level)
        lines = [ind + self.kw("repeat")]
        lines += self.statements(level + 1, self.r.randint(1, 4))
        lines.append(ind + self.kw("until ") + self.cond())
        return lines

    def case_stmt(self, level):
        r = self.r
        ind = self.ind(level)
        lines = [ind + self.kw("case ") + self.expr(2) + self.kw(" of")]
        chars = r.random() < 0.3
        for k in range(r.randint(2, 9)):
            lines += self.case_arm(level, k, self.case_labels(chars))
        if r.random() < 0.4:
            lines.append(ind + self.kw("else"))
            lines += self.statements(level + 1, r.randint(1, 2))
        lines.append(ind + self.kw("end"))
        return lines

    def case_labels(self, chars):
        """The labels of one case arm: characters, or numbers from 0 to 200."""
        r = self.r
        if chars:
            labels = ", ".join("'" + r.choice("abcxyzAQ09+-*/") + "'"
                               for _ in range(r.randint(1, 3)))
            if r.random() < 0.3:
                labels = "'a'..'z', 'A'..'Z'"
            return labels
        a = r.randint(0, 200)
        labels = ", ".join(str(a + k) for k in range(r.randint(1, 3)))
        if r.random() < 0.25:
            labels = "%d..%d" % (a, a + r.randint(1, 9))
        if r.random() < 0.1:
            labels = self.hex_label(a)
        return labels

    def commented_stmt(self, level):
        ind = self.ind(level)
        return self.block_comment(ind) + [ind + self.simple_stmt()]

    def noted_stmt(self, level):
        ind = self.ind(level)
        return [ind + self.comment(), ind + self.simple_stmt()]

    # ---- declarations -----------------------------------------------------
    def type_section(self, level):
        lines = [self.ind(level) + self.kw("type")]
        for _ in range(self.r.randint(1, 5)):
            name = self.type_name()
            lines += self.pick(self.TYPE_MIX)(level + 1, name)
        return lines

    def type_line(self, level, name, definition):
        return [self.ind(level) + name + " = " + definition + ";"]

    def record_type(self, level, name):
        r = self.r
        lines = [self.ind(level) + name + " = " + self.record_word()]
        lines += self.field_list(level + 1, r.randint(1, 8))
        if r.random() < 0.35:
            lines += self.variant_part(level + 1)
        lines.append(self.ind(level) + self.kw("end;"))
        return lines

    def variant_part(self, level):
        r = self.r
        lines = [self.ind(level) + self.kw("case ") + self.ident() + ": " +
                 r.choice(self.TAG_TYPES) + self.kw(" of")]
        for k in range(r.randint(2, 4)):
            fields = self.field_list(0, r.randint(1, 2))
            lines.append(self.variant(level, k, fields))
        return lines

    def enum_type(self, level, name):
        return self.type_line(level, name, "(" + self.ident_list(2, 9) + ")")

    def array_type(self, level, name):
        r = self.r
        return self.type_line(level, name, self.ARRAY_TYPE % (
            r.randint(0, 1), r.randint(2, 100), r.choice(self.INDEX_TYPES),
            r.choice(self.TYPES)))

    def pointer_type(self, level, name):
        return self.type_line(level, name, self.POINTER_TO + self.ident())

    def subrange_type(self, level, name):
        r = self.r
        return self.type_line(level, name, self.SUBRANGE_TYPE % (
            r.randint(0, 9), r.randint(10, 999)))

    def field_list(self, level, n):
        """n field (or variable) declarations at indentation `level`."""
        r = self.r
        out = []
        for _ in range(n):
            names = self.ident_list(1, 3)
            t = r.choice(self.TYPES)
            if r.random() < 0.2:
                t = self.FIELD_ARRAY % (r.randint(1, 255),
                                        r.choice(self.TYPES))
            out.append(self.trail(self.ind(level) + names + ": " + t + ";"))
        return out

    def var_section(self, level):
        return [self.ind(level) + self.kw("var")] + \
            self.field_list(level + 1, self.r.randint(1, 8))

    def params(self):
        r = self.r
        if r.random() < 0.2:
            return ""
        groups = []
        for _ in range(r.randint(1, 4)):
            mode = r.choice(self.PARAM_MODES)
            names = self.ident_list(1, 3)
            groups.append(mode + names + ": " + self.param_type())
        return "(" + "; ".join(groups) + ")"

    def routine(self, level, nest=0):
        """A procedure: comment, heading, local declarations and body."""
        r = self.r
        ind = self.ind(level)
        lines = self.lead_comment(ind)
        heading, end_line = self.routine_heading(ind)
        lines += heading
        if end_line is None:        # declared here, its body is elsewhere
            return lines
        if r.random() < 0.3:
            lines += self.const_section(level)
        if r.random() < 0.15:
            lines += self.type_section(level)
        if r.random() < 0.7:
            lines += self.var_section(level)
        if nest < 2 and r.random() < 0.15:
            lines += self.routine(level + 1, nest + 1)
        lines.append(ind + self.kw("begin"))
        lines += self.statements(level + 1, r.randint(1, 12))
        lines.append(ind + end_line)
        return lines

    def declarations(self, count, mix=None):
        """count declarations at the outer level, blank lines before each."""
        mix = mix or self.DECLARATION_MIX
        lines = []
        for _ in range(count):
            lines += self.blank_lines()
            lines += self.pick(mix)(0)
        return lines

    # ---- whole units ------------------------------------------------------
    def main_body(self, end_line):
        """The statement part that ends a program or module."""
        lines = self.blank_lines()
        lines.append(self.kw("begin"))
        lines += self.statements(1, self.r.randint(1, 10))
        lines.append(end_line)
        return lines

    def unit(self):
        """One compilation unit as text, in an indentation style of its own."""
        self.new_indent_style()
        lines = self.block_comment("") + self.unit_lines()
        lines += [""] * self.r.randint(1, 3)
        return "\n".join(lines) + "\n"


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
