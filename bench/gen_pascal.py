#!/usr/bin/env python3
"""Generate realistic Turbo Pascal source text for pakto's benchmark.

    gen_pascal.py SIZE [--seed N] [--pool SIZE]

Writes at least SIZE bytes (suffixes k, M, G: powers of 1024) of plain ASCII
Turbo Pascal to standard output: programs and units with indentation (blanks
and tabs), procedures and functions, records with variant parts, case
statements, one-line and multi-line comments in both { } and (* *) form, string
literals with doubled quotes, integers, reals with exponents, $hex numbers and
#codes, blank lines and trailing blanks.

The text is lexically sound (every comment is closed, every string literal is
closed on its line, comments do not nest, no // comments, no token or comment
line longer than 1000 bytes) but it is not meant to compile.

Output is deterministic for a given seed, and the output for a smaller SIZE is
a prefix of the output for a larger one (generation stops at the first unit
boundary at or beyond SIZE).  To stay fast at hundreds of megabytes, distinct
units are generated until --pool bytes (default 16M) exist; after that the
pool is emitted again in freshly shuffled orders.
"""

import sys

sys.dont_write_bytecode = True   # keep bench/ free of __pycache__
from gen_common import Emitter, call, main_loop, WORDS

UNITS = ["Crt", "Dos", "Graph", "Printer", "Overlay", "Strings", "WinDos"]
STDPROCS = ["WriteLn", "Write", "Inc", "Dec", "FillChar", "Move", "Delay",
            "GotoXY", "ClrScr", "Assign", "Reset", "Rewrite", "Close"]
STDFUNCS = ["Length", "Copy", "Pos", "Ord", "Chr", "Succ", "Pred", "Abs",
            "Sqr", "Round", "Trunc", "UpCase", "Random", "SizeOf", "Hi", "Lo"]
DIRECTIVES = ["{$R+}", "{$I-}", "{$B-,S+}", "{$M 16384,0,655360}", "{$N+,E+}",
              "{$F+}", "{$V-}", "{$X+}", "{$DEFINE DEBUG}", "{$IFDEF DEBUG}",
              "{$ENDIF}", "{$A+,G-}"]


class PascalGen(Emitter):
    """Turbo Pascal; Emitter's docstring lists what the tables below feed."""

    TYPES = ["Integer", "Word", "Byte", "LongInt", "ShortInt", "Real",
             "Double", "Char", "Boolean", "String", "String[80]", "Pointer",
             "Text"]
    IDENT_STYLES = [(0.35, "joined_words"), (0.55, "plain_word"),
                    (0.7, "numbered_word"), (0.8, "underscored_words"),
                    (0.9, "single_letter"), (1.0, "type_style_word")]
    STATEMENT_MIX = [(0.55, "simple_line"), (0.67, "if_stmt"),
                     (0.73, "for_stmt"), (0.78, "while_stmt"),
                     (0.82, "repeat_stmt"), (0.88, "case_stmt"),
                     (0.91, "with_stmt"), (0.95, "compound_stmt"),
                     (0.98, "commented_stmt"), (1.0, "noted_stmt")]
    OPERATORS = ["+", "-", "*", "/", " div ", " mod ", " and ", " or ",
                 " shl ", " shr ", "=", "<>", "<", "<=", ">", ">=", " in "]
    SPACED_OPERATORS = ("+", "-", "*", "/", "=", "<>", "<", "<=", ">", ">=")
    COND_JOINERS = ["and", "or"]
    PARAM_MODES = ["", "", "var ", "const "]
    FIELD_ARRAY = "array[0..%d] of %s"
    ARRAY_TYPE = "array[%d..%d, %s] of %s"
    INDEX_TYPES = ["Boolean", "Char", "1..8"]
    POINTER_TO = "^"
    SUBRANGE_TYPE = "%d..%d"
    TAG_TYPES = ["Byte", "Boolean", "Char"]
    LONG_COMMENT = "{ %s }"
    COMMENT_CONTINUATION = "  "

    def round_header(self, n):
        return "\n{ ---- pass %d over the unit pool ---- }\n\n" % n

    # ---- lexical pieces --------------------------------------------------
    def underscored_words(self, word):
        return word + "_" + self.r.choice(WORDS)

    def type_style_word(self, word):
        return "T" + word.capitalize()

    def number(self):
        r = self.r
        x = r.random()
        if x < 0.45:
            return self.decimal()
        if x < 0.6:
            return "$" + "%X" % r.randint(0, 0xFFFF) if r.random() < 0.7 \
                else "$" + "%04x" % r.randint(0, 0xFFFF)
        if x < 0.75:
            return self.fixed_real()
        if x < 0.9:
            return self.scaled_real()
        return "%de%d" % (r.randint(1, 9), r.randint(1, 12))

    def char_code(self):
        r = self.r
        if r.random() < 0.7:
            return "#" + str(r.choice([7, 9, 10, 13, 27, 32, 65, 255]))
        return "#$" + "%02X" % r.randint(0, 255)

    def string(self, maxlen=60):
        r = self.r
        s = self.prose(maxlen)
        if r.random() < 0.25:
            s = r.choice(["Can''t ", "Don''t ", "It''s ", "''", "User''s "]) + s
        if r.random() < 0.1:
            s += " : " + str(r.randint(0, 9999)) + " of " + str(r.randint(0, 9999))
        lit = "'" + s[:maxlen * 2] + "'"
        x = r.random()
        if x < 0.08:
            lit = lit + self.char_code()
        elif x < 0.12:
            lit = self.char_code() + self.char_code() + lit
        elif x < 0.15:
            lit = lit + "#13#10"
        return lit

    def comment(self):
        """A comment that closes on its line."""
        r = self.r
        t = self.comment_text(1, 12)
        if r.random() < 0.6:
            return "{ " + t + " }" if r.random() < 0.8 else "{" + t + "}"
        return "(* " + t + " *)"

    def block_comment_delimiters(self):
        return ("{", "}") if self.r.random() < 0.5 else ("(*", "*)")

    # ---- expressions ------------------------------------------------------
    def operand(self, depth):
        r = self.r
        x = r.random()
        if x < 0.35:
            return self.ident()
        if x < 0.55:
            return self.number()
        if x < 0.62:
            return self.ident() + "[" + self.expr(depth + 1) + "]"
        if x < 0.68:
            return self.ident() + "^." + self.ident()
        if x < 0.76 and depth < 3:
            return r.choice(STDFUNCS) + "(" + self.expr(depth + 1) + ")"
        if x < 0.82 and depth < 3:
            return "(" + self.expr(depth + 1) + ")"
        if x < 0.86:
            return self.ident() + "." + self.ident()
        if x < 0.9:
            return self.string(20)
        if x < 0.93:
            return "not " + self.ident()
        if x < 0.96:
            return "@" + self.ident()
        return self.char_code()

    def right_operand(self, op, depth):
        if op == " in ":
            return op + "[" + self.set_elems() + "]"
        return op + self.operand(depth)

    def set_elems(self):
        r = self.r
        el = []
        for _ in range(r.randint(1, 4)):
            if r.random() < 0.5:
                el.append(self.int_range(50, 40))
            elif r.random() < 0.5:
                el.append("'%s'..'%s'" % (r.choice("aA0"), r.choice("zZ9")))
            else:
                el.append(self.number())
        return ", ".join(el)

    # ---- statements -------------------------------------------------------
    def simple_stmt(self):
        r = self.r
        x = r.random()
        if x < 0.45:
            return self.ident() + " := " + self.expr()
        if x < 0.55:
            return self.ident() + "[" + self.expr(2) + "]:=" + self.expr()
        if x < 0.75:
            return self.std_call()
        if x < 0.9:
            return self.user_call()
        if x < 0.95:
            return self.ident() + "^." + self.ident() + " := " + self.expr()
        return r.choice(["Exit", "Halt(1)", "Break", "Continue"])

    def std_call(self):
        """A call of a standard procedure; Write and WriteLn get widths."""
        r = self.r
        args = [self.string(50) if r.random() < 0.5 else self.expr(1)
                for _ in range(r.randint(0, 4))]
        p = r.choice(STDPROCS)
        if p.startswith("Write") and args:
            if r.random() < 0.3:
                args[-1] += ":" + str(r.randint(1, 12))
                if r.random() < 0.5:
                    args[-1] += ":" + str(r.randint(0, 4))
            if r.random() < 0.1:
                args.insert(0, "Output")
        return call(p, args)

    def if_stmt(self, level):
        ind = self.ind(level)
        lines = [ind + "if " + self.cond() + " then"]
        lines += self.body(level)
        if self.r.random() < 0.4:
            lines.append(ind + "else")
            lines += self.body(level)
        return lines

    def for_stmt(self, level):
        r = self.r
        v = self.ident()
        lines = [self.ind(level) + "for %s := %s %s %s do" % (
            v, self.expr(2), r.choice(["to", "to", "downto"]), self.expr(2))]
        return lines + self.body(level)

    def while_stmt(self, level):
        return [self.ind(level) + "while " + self.cond() + " do"] + \
            self.body(level)

    def with_stmt(self, level):
        return [self.ind(level) + "with " + self.ident() + "^ do"] + \
            self.body(level)

    def compound_stmt(self, level):
        return self.compound(level, 5)

    def compound(self, level, most):
        """begin, 1 to `most` statements, end."""
        ind = self.ind(level)
        return [ind + "begin"] + \
            self.statements(level + 1, self.r.randint(1, most)) + [ind + "end"]

    def body(self, level):
        """What a then, else, do or with controls: one statement or a block."""
        if self.r.random() < 0.5:
            return self.stmt(level + 1)
        return self.compound(level, 6)

    def case_arm(self, level, k, labels):
        # the arm's statement is drawn first; an arm that does not take it
        # on the label's line gets a begin-end block instead
        sub = self.stmt(level + 2)
        ind = self.ind(level + 1)
        if len(sub) == 1 and self.r.random() < 0.7:
            return [ind + labels + ": " + sub[0].lstrip() + ";"]
        block = self.compound(level + 2, 4)
        block[-1] += ";"
        return [ind + labels + ":"] + block

    def hex_label(self, value):
        return "$%02X" % value

    # ---- declarations -----------------------------------------------------
    def const_section(self, level):
        r = self.r
        lines = [self.ind(level) + "const"]
        ind = self.ind(level + 1)
        for _ in range(r.randint(1, 8)):
            x = r.random()
            name = self.ident()
            if x < 0.5:
                v = self.number()
            elif x < 0.8:
                v = self.string(70)
            elif x < 0.9:
                v = self.char_code()
            else:
                v = "[" + self.set_elems() + "]"
            if r.random() < 0.15:      # a typed constant
                lines.append(ind + "%s: %s = %s;" % (
                    name, r.choice(self.TYPES), v))
            else:
                lines.append(self.trail(ind + name + " = " + v + ";"))
        return lines

    def type_name(self):
        return "T" + self.ident().capitalize()

    def record_word(self):
        return ("packed " if self.r.random() < 0.1 else "") + "record"

    def variant(self, level, k, fields):
        # the fields on one line, in brackets, without their semicolons
        inner = " ".join(s.rstrip(";") for s in fields)
        inner = inner.replace(";", "").strip()
        return self.ind(level + 1) + "%d: (%s);" % (k, inner)

    def set_type(self, level, name):
        return self.type_line(level, name, "set of " + self.r.choice(
            ["Char", "Byte", "0..31", "'A'..'Z'"]))

    def var_section(self, level):
        return super().var_section(level) + [""] * (self.r.random() < 0.3)

    def param_type(self):
        # a parameter type cannot carry a length: String[80] becomes String
        return self.r.choice(self.TYPES).split("[")[0]

    def routine_heading(self, ind):
        r = self.r
        lines = []
        if r.random() < 0.05:
            lines.append(ind + r.choice(DIRECTIVES))
        name = self.ident()
        if r.random() < 0.4:
            head = "function " + name + self.params() + ": " + \
                self.param_type() + ";"
        else:
            head = "procedure " + name + self.params() + ";"
        if r.random() < 0.05:
            head += " " + r.choice(["far;", "near;", "forward;",
                                    "external;", "inline;"])
            if head.endswith(("forward;", "external;")):
                return lines + [ind + head], None
        return lines + [ind + head], "end;"

    # ---- whole units ------------------------------------------------------
    def unit_lines(self):
        r = self.r
        lines = []
        if r.random() < 0.5:
            lines.append(" ".join(r.choice(DIRECTIVES)
                                  for _ in range(r.randint(1, 3))))
        is_unit = r.random() < 0.3
        name = self.ident()
        if is_unit:
            lines += ["unit " + name + ";", "", "interface"]
        else:
            lines.append("program " + name + (
                "(Input, Output);" if r.random() < 0.3 else ";"))
        if r.random() < 0.7:
            uses = ", ".join(r.sample(UNITS, r.randint(1, 4)))
            lines += ["", self.trail("uses " + uses + ";")]
        if is_unit:
            lines += self.interface_part()
        lines += self.declarations(r.randint(3, 14))
        return lines + self.main_body("end.")

    def interface_part(self):
        """A unit's exported procedure headings, up to `implementation`."""
        lines = [self.ind(1) + "procedure " + self.ident() + self.params()
                 + ";" for _ in range(self.r.randint(1, 6))]
        return lines + ["", "implementation"]


if __name__ == "__main__":
    sys.exit(main_loop(PascalGen, sys.argv[1:], __doc__))
