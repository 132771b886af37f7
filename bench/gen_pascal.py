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
from gen_common import Emitter, main_loop, WORDS, pick_words

TYPES = ["Integer", "Word", "Byte", "LongInt", "ShortInt", "Real", "Double",
         "Char", "Boolean", "String", "String[80]", "Pointer", "Text"]
UNITS = ["Crt", "Dos", "Graph", "Printer", "Overlay", "Strings", "WinDos"]
STDPROCS = ["WriteLn", "Write", "Inc", "Dec", "FillChar", "Move", "Delay",
            "GotoXY", "ClrScr", "Assign", "Reset", "Rewrite", "Close"]
STDFUNCS = ["Length", "Copy", "Pos", "Ord", "Chr", "Succ", "Pred", "Abs",
            "Sqr", "Round", "Trunc", "UpCase", "Random", "SizeOf", "Hi", "Lo"]
DIRECTIVES = ["{$R+}", "{$I-}", "{$B-,S+}", "{$M 16384,0,655360}", "{$N+,E+}",
              "{$F+}", "{$V-}", "{$X+}", "{$DEFINE DEBUG}", "{$IFDEF DEBUG}",
              "{$ENDIF}", "{$A+,G-}"]


class PascalGen(Emitter):
    """One generator; every random choice comes from self.r."""

    def round_header(self, n):
        return "\n{ ---- pass %d over the unit pool ---- }\n\n" % n

    # ---- lexical pieces --------------------------------------------------
    def ident(self):
        r = self.r
        w = r.choice(WORDS)
        style = r.random()
        if style < 0.35:
            return w.capitalize() + r.choice(WORDS).capitalize()
        if style < 0.55:
            return w
        if style < 0.7:
            return w + str(r.randint(0, 99))
        if style < 0.8:
            return w + "_" + r.choice(WORDS)
        if style < 0.9:
            return r.choice("abcdefghijklmnopqrstuvwxyz")
        return "T" + w.capitalize()

    def number(self):
        r = self.r
        x = r.random()
        if x < 0.45:
            return str(r.choice([0, 1, 2, 10, 16, 80, 255, 1000])
                       if r.random() < 0.5 else r.randint(0, 65535))
        if x < 0.6:
            return "$" + "%X" % r.randint(0, 0xFFFF) if r.random() < 0.7 \
                else "$" + "%04x" % r.randint(0, 0xFFFF)
        if x < 0.75:
            return "%d.%d" % (r.randint(0, 999), r.randint(0, 99999))
        if x < 0.9:
            return "%d.%dE%s%d" % (r.randint(0, 9), r.randint(0, 9999),
                                   r.choice(["", "-", "+"]), r.randint(0, 38))
        return "%de%d" % (r.randint(1, 9), r.randint(1, 12))

    def char_code(self):
        r = self.r
        if r.random() < 0.7:
            return "#" + str(r.choice([7, 9, 10, 13, 27, 32, 65, 255]))
        return "#$" + "%02X" % r.randint(0, 255)

    def string(self, maxlen=60):
        r = self.r
        words = pick_words(r, r.randint(0, max(1, maxlen // 6)))
        s = " ".join(words)
        if r.random() < 0.25:
            s = r.choice(["Can''t ", "Don''t ", "It''s ", "''", "User''s "]) + s
        if r.random() < 0.1:
            s += " : " + str(r.randint(0, 9999)) + " of " + str(r.randint(0, 9999))
        s = s[:maxlen * 2]
        lit = "'" + s + "'"
        x = r.random()
        if x < 0.08:
            lit = lit + self.char_code()
        elif x < 0.12:
            lit = self.char_code() + self.char_code() + lit
        elif x < 0.15:
            lit = lit + "#13#10"
        return lit

    def comment_text(self, lo, hi):
        r = self.r
        words = pick_words(r, r.randint(lo, hi))
        t = " ".join(words)
        if r.random() < 0.15:
            t = t.replace(" ", "\t", r.randint(1, 3))
        if r.random() < 0.1:
            t += " -- don't change; see " + self.ident() + "."
        return t

    def comment(self):
        """A comment that closes on its line."""
        r = self.r
        t = self.comment_text(1, 12)
        if r.random() < 0.6:
            return "{ " + t + " }" if r.random() < 0.8 else "{" + t + "}"
        return "(* " + t + " *)"

    def long_comment_line(self):
        r = self.r
        n = r.choice([30, 50, 80]) if r.random() < 0.97 else r.randint(100, 150)
        t = self.comment_text(n, n + 10)[:960]
        return "{ " + t + " }"

    def block_comment(self, ind):
        """A multi-line comment, as a list of lines."""
        r = self.r
        n = r.randint(2, 12)
        brace = r.random() < 0.5
        op, cl = ("{", "}") if brace else ("(*", "*)")
        lines = []
        style = r.random()
        if style < 0.3:
            bar = "*" * r.randint(20, 74)
            lines.append(ind + op + bar)
            for _ in range(n):
                lines.append(ind + "  " + self.comment_text(3, 14))
            lines.append(ind + " " + bar + cl)
        elif style < 0.6:
            lines.append(ind + op + " " + self.comment_text(2, 10))
            for _ in range(n):
                lines.append(ind + "  " + self.comment_text(0, 16))
            lines.append(ind + "  " + self.comment_text(1, 5) + " " + cl)
        elif style < 0.8:
            lines.append(ind + op)
            for _ in range(n):
                if r.random() < 0.3:
                    lines.append(ind + "\t" + self.ident() + "\t" +
                                 self.comment_text(2, 8))
                elif r.random() < 0.1:
                    lines.append("")
                else:
                    lines.append(ind + "  " + self.comment_text(0, 14))
            lines.append(ind + cl)
        else:
            lines.append(ind + op + " " + self.ident() + ": " +
                         self.comment_text(1, 6))
            for _ in range(n // 2 + 1):
                lines.append(ind + "   " + self.ident() + " - " +
                             self.comment_text(2, 10))
            lines[-1] += " " + cl
        return lines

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

    def expr(self, depth=0):
        r = self.r
        parts = [self.operand(depth)]
        for _ in range(r.choice([0, 0, 1, 1, 2, 3]) if depth < 2 else 0):
            op = r.choice(["+", "-", "*", "/", " div ", " mod ", " and ",
                           " or ", " shl ", " shr ", "=", "<>", "<", "<=",
                           ">", ">=", " in "])
            if op.strip() in ("+", "-", "*", "/", "=", "<>", "<", "<=", ">",
                              ">=") and r.random() < 0.8:
                op = " " + op + " "
            if op == " in ":
                parts.append(op + "[" + self.set_elems() + "]")
            else:
                parts.append(op + self.operand(depth))
        return "".join(parts)

    def set_elems(self):
        r = self.r
        el = []
        for _ in range(r.randint(1, 4)):
            if r.random() < 0.5:
                a = r.randint(0, 50)
                el.append("%d..%d" % (a, a + r.randint(1, 40)))
            elif r.random() < 0.5:
                el.append("'%s'..'%s'" % (r.choice("aA0"), r.choice("zZ9")))
            else:
                el.append(self.number())
        return ", ".join(el)

    def cond(self):
        r = self.r
        c = self.expr(1)
        if r.random() < 0.3:
            c = "(" + c + ") " + r.choice(["and", "or"]) + " (" + \
                self.expr(1) + ")"
        return c

    # ---- statements -------------------------------------------------------
    def simple_stmt(self):
        r = self.r
        x = r.random()
        if x < 0.45:
            return self.ident() + " := " + self.expr()
        if x < 0.55:
            return self.ident() + "[" + self.expr(2) + "]:=" + self.expr()
        if x < 0.75:
            args = [self.string(50) if r.random() < 0.5 else self.expr(1)
                    for _ in range(r.randint(0, 4))]
            p = r.choice(STDPROCS)
            if p.startswith("Write") and args:
                if r.random() < 0.3:
                    args[-1] += ":" + str(r.randint(1, 12))
                    if r.random() < 0.5:
                        args[-1] += ":" + str(r.randint(0, 4))
                args.insert(0, "Output") if r.random() < 0.1 else None
            return p + ("(" + ", ".join(args) + ")" if args else "")
        if x < 0.9:
            args = [self.expr(1) for _ in range(r.randint(0, 3))]
            return self.ident() + ("(" + ",".join(args) + ")" if args else "")
        if x < 0.95:
            return self.ident() + "^." + self.ident() + " := " + self.expr()
        return r.choice(["Exit", "Halt(1)", "Break", "Continue"])

    def stmt_block(self, level, n):
        """Statements at indentation `level`, as lines (no trailing ;)."""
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

    def trail(self, s):
        """Maybe append a trailing comment or trailing blanks."""
        r = self.r
        x = r.random()
        if x < 0.12:
            return s + r.choice([" ", "  ", "\t"]) + self.comment()
        if x < 0.15:
            return s + r.choice([" ", "   ", "\t", " \t"])
        return s

    def stmt(self, level):
        r = self.r
        ind = self.ind(level)
        x = r.random() if level < 6 else 0.0
        if x < 0.55:
            return [self.trail(ind + self.simple_stmt())]
        if x < 0.67:
            lines = [ind + "if " + self.cond() + " then"]
            lines += self.body(level)
            if r.random() < 0.4:
                lines.append(ind + "else")
                lines += self.body(level)
            return lines
        if x < 0.73:
            v = self.ident()
            lines = [ind + "for %s := %s %s %s do" % (
                v, self.expr(2), r.choice(["to", "to", "downto"]),
                self.expr(2))]
            return lines + self.body(level)
        if x < 0.78:
            return [ind + "while " + self.cond() + " do"] + self.body(level)
        if x < 0.82:
            lines = [ind + "repeat"]
            lines += self.stmt_block(level + 1, r.randint(1, 4))
            lines.append(ind + "until " + self.cond())
            return lines
        if x < 0.88:
            return self.case_stmt(level)
        if x < 0.91:
            lines = [ind + "with " + self.ident() + "^ do"]
            return lines + self.body(level)
        if x < 0.95:
            lines = [ind + "begin"]
            lines += self.stmt_block(level + 1, r.randint(1, 5))
            lines.append(ind + "end")
            return lines
        if x < 0.98:
            return self.block_comment(ind) + [ind + self.simple_stmt()]
        return [ind + self.comment(), ind + self.simple_stmt()]

    def body(self, level):
        r = self.r
        if r.random() < 0.5:
            return self.stmt(level + 1)
        ind = self.ind(level)
        lines = [ind + "begin"]
        lines += self.stmt_block(level + 1, r.randint(1, 6))
        lines.append(ind + "end")
        return lines

    def case_stmt(self, level):
        r = self.r
        ind = self.ind(level)
        lines = [ind + "case " + self.expr(2) + " of"]
        chars = r.random() < 0.3
        for _ in range(r.randint(2, 9)):
            if chars:
                labs = ", ".join("'" + r.choice("abcxyzAQ09+-*/") + "'"
                                 for _ in range(r.randint(1, 3)))
                if r.random() < 0.3:
                    labs = "'a'..'z', 'A'..'Z'"
            else:
                a = r.randint(0, 200)
                labs = ", ".join(str(a + k) for k in range(r.randint(1, 3)))
                if r.random() < 0.25:
                    labs = "%d..%d" % (a, a + r.randint(1, 9))
                if r.random() < 0.1:
                    labs = "$%02X" % a
            sub = self.stmt(level + 2)
            if len(sub) == 1 and r.random() < 0.7:
                lines.append(self.ind(level + 1) + labs + ": " + sub[0].lstrip()
                             + ";")
            else:
                lines.append(self.ind(level + 1) + labs + ":")
                lines.append(self.ind(level + 2) + "begin")
                lines += self.stmt_block(level + 3, r.randint(1, 4))
                lines.append(self.ind(level + 2) + "end;")
        if r.random() < 0.4:
            lines.append(ind + "else")
            lines += self.stmt_block(level + 1, r.randint(1, 2))
        lines.append(ind + "end")
        return lines

    # ---- declarations -----------------------------------------------------
    def const_section(self, level):
        r = self.r
        ind = self.ind(level)
        lines = [ind + "const"]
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
            if r.random() < 0.15:
                lines.append(self.ind(level + 1) + "%s: %s = %s;" % (
                    name, r.choice(TYPES), v))
            else:
                lines.append(self.trail(self.ind(level + 1) + name + " = " + v + ";"))
        return lines

    def field_list(self, level, n):
        r = self.r
        ind = self.ind(level)
        out = []
        for _ in range(n):
            names = ", ".join(self.ident() for _ in range(r.randint(1, 3)))
            t = r.choice(TYPES)
            if r.random() < 0.2:
                t = "array[%d..%d] of %s" % (0, r.randint(1, 255),
                                              r.choice(TYPES))
            out.append(self.trail(ind + names + ": " + t + ";"))
        return out

    def type_section(self, level):
        r = self.r
        ind = self.ind(level)
        lines = [ind + "type"]
        for _ in range(r.randint(1, 5)):
            name = "T" + self.ident().capitalize()
            x = r.random()
            if x < 0.45:
                packed = "packed " if r.random() < 0.1 else ""
                lines.append(self.ind(level + 1) + name + " = " + packed + "record")
                lines += self.field_list(level + 2, r.randint(1, 8))
                if r.random() < 0.35:
                    lines.append(self.ind(level + 2) + "case %s: %s of" % (
                        self.ident(), r.choice(["Byte", "Boolean", "Char"])))
                    for k in range(r.randint(2, 4)):
                        f = self.field_list(0, r.randint(1, 2))
                        lines.append(self.ind(level + 3) + "%d: (%s);" % (
                            k, " ".join(s.rstrip(";") for s in f)
                            .replace(";", "") .strip()))
                lines.append(self.ind(level + 1) + "end;")
            elif x < 0.6:
                vals = ", ".join(self.ident() for _ in range(r.randint(2, 9)))
                lines.append(self.ind(level + 1) + name + " = (" + vals + ");")
            elif x < 0.75:
                lines.append(self.ind(level + 1) + name + " = array[%d..%d, %s] of %s;"
                             % (r.randint(0, 1), r.randint(2, 100),
                                r.choice(["Boolean", "Char", "1..8"]),
                                r.choice(TYPES)))
            elif x < 0.85:
                lines.append(self.ind(level + 1) + name + " = ^" + self.ident() + ";")
            elif x < 0.93:
                lines.append(self.ind(level + 1) + name + " = set of " +
                             r.choice(["Char", "Byte", "0..31", "'A'..'Z'"]) + ";")
            else:
                lines.append(self.ind(level + 1) + name + " = %s..%s;" % (
                    r.randint(0, 9), r.randint(10, 999)))
        return lines

    def var_section(self, level):
        r = self.r
        ind = self.ind(level)
        return [ind + "var"] + self.field_list(level + 1, r.randint(1, 8)) + \
            [""] * (r.random() < 0.3)

    def params(self):
        r = self.r
        if r.random() < 0.2:
            return ""
        groups = []
        for _ in range(r.randint(1, 4)):
            mode = r.choice(["", "", "var ", "const "])
            names = ", ".join(self.ident() for _ in range(r.randint(1, 3)))
            groups.append(mode + names + ": " + r.choice(TYPES).split("[")[0])
        return "(" + "; ".join(groups) + ")"

    def routine(self, level, nest=0):
        r = self.r
        ind = self.ind(level)
        lines = []
        if r.random() < 0.6:
            lines += self.block_comment(ind)
        elif r.random() < 0.4:
            lines.append(ind + self.long_comment_line())
        if r.random() < 0.05:
            lines.append(ind + r.choice(DIRECTIVES))
        name = self.ident()
        if r.random() < 0.4:
            lines.append(ind + "function " + name + self.params() + ": " +
                         r.choice(TYPES).split("[")[0] + ";")
        else:
            lines.append(ind + "procedure " + name + self.params() + ";")
        if r.random() < 0.05:
            lines[-1] += " " + r.choice(["far;", "near;", "forward;",
                                          "external;", "inline;"])
            if lines[-1].endswith(("forward;", "external;")):
                return lines
        if r.random() < 0.3:
            lines += self.const_section(level)
        if r.random() < 0.15:
            lines += self.type_section(level)
        if r.random() < 0.7:
            lines += self.var_section(level)
        if nest < 2 and r.random() < 0.15:
            lines += self.routine(level + 1, nest + 1)
        lines.append(ind + "begin")
        lines += self.stmt_block(level + 1, r.randint(1, 12))
        lines.append(ind + "end;")
        return lines

    # ---- whole units ------------------------------------------------------
    def unit(self):
        r = self.r
        self.new_indent_style()
        lines = []
        lines += self.block_comment("")
        if r.random() < 0.5:
            lines.append(" ".join(r.choice(DIRECTIVES)
                                  for _ in range(r.randint(1, 3))))
        is_unit = r.random() < 0.3
        name = self.ident()
        if is_unit:
            lines.append("unit " + name + ";")
            lines.append("")
            lines.append("interface")
        else:
            lines.append("program " + name + (
                "(Input, Output);" if r.random() < 0.3 else ";"))
        if r.random() < 0.7:
            uses = ", ".join(r.sample(UNITS, r.randint(1, 4)))
            lines.append("")
            lines.append(self.trail("uses " + uses + ";"))
        if is_unit:
            for _ in range(r.randint(1, 6)):
                lines.append(self.ind(1) + "procedure " + self.ident() +
                             self.params() + ";")
            lines.append("")
            lines.append("implementation")
        for _ in range(r.randint(3, 14)):
            lines += [""] * self.blank_run()
            x = r.random()
            if x < 0.12:
                lines += self.const_section(0)
            elif x < 0.24:
                lines += self.type_section(0)
            elif x < 0.34:
                lines += self.var_section(0)
            else:
                lines += self.routine(0)
        lines += [""] * self.blank_run()
        lines.append("begin")
        lines += self.stmt_block(1, r.randint(1, 10))
        lines.append("end.")
        lines += [""] * r.randint(1, 3)
        return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.exit(main_loop(PascalGen, sys.argv[1:], __doc__))
