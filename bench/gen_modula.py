#!/usr/bin/env python3
"""Generate realistic Modula-2 source text for pakto's benchmark (-m mode).

    gen_modula.py SIZE [--seed N] [--pool SIZE]

Writes at least SIZE bytes (suffixes k, M, G: powers of 1024) of plain ASCII
Modula-2 to standard output: program, definition and implementation modules
with indentation (blanks and tabs), procedures, records with variant parts,
CASE statements, one-line and multi-line (* *) comments, string literals in
both quote forms, decimal integers, octal (17B), hexadecimal (0FFH) and
character (101C) numbers, reals with exponents, set constructors, blank lines
and trailing blanks.

The text is lexically sound: every comment is closed and none nests, every
string literal is closed on its line, there are no { } comments and no "$" or
"#" literals of Turbo Pascal ("#" only appears as the inequality operator), no
token or comment line is longer than 1000 bytes.  It is not meant to compile.

Output is deterministic for a given seed, and the output for a smaller SIZE is
a prefix of the output for a larger one.  Distinct modules are generated until
--pool bytes (default 16M) exist; after that the pool is emitted again in
freshly shuffled orders.
"""

import sys

sys.dont_write_bytecode = True   # keep bench/ free of __pycache__
from gen_common import Emitter, main_loop, WORDS, pick_words

TYPES = ["INTEGER", "CARDINAL", "BOOLEAN", "CHAR", "REAL", "LONGINT",
         "LONGREAL", "BITSET", "ADDRESS", "WORD", "PROC"]
MODULES = ["InOut", "RealInOut", "Storage", "SYSTEM", "Strings", "Terminal",
           "FileSystem", "MathLib0", "Files", "Conversions"]
STDPROCS = ["WriteString", "WriteLn", "WriteInt", "WriteCard", "Read",
            "INC", "DEC", "INCL", "EXCL", "HALT", "ALLOCATE", "DEALLOCATE",
            "Assign", "Concat", "WriteReal"]
STDFUNCS = ["ABS", "CAP", "CHR", "ORD", "ODD", "FLOAT", "TRUNC", "HIGH",
            "VAL", "SIZE", "TSIZE", "ADR", "MAX", "MIN", "Length"]


class ModulaGen(Emitter):

    def round_header(self, n):
        return "\n(* ---- pass %d over the module pool ---- *)\n\n" % n

    # ---- lexical pieces --------------------------------------------------
    def ident(self):
        r = self.r
        w = r.choice(WORDS)
        style = r.random()
        if style < 0.45:
            return w.capitalize() + r.choice(WORDS).capitalize()
        if style < 0.65:
            return w
        if style < 0.78:
            return w + str(r.randint(0, 99))
        if style < 0.88:
            return r.choice("abcdefghijklmnopqrstuvwxyz")
        return w.capitalize()

    def number(self):
        r = self.r
        x = r.random()
        if x < 0.45:
            return str(r.choice([0, 1, 2, 10, 16, 80, 255, 1000])
                       if r.random() < 0.5 else r.randint(0, 65535))
        if x < 0.6:
            # hexadecimal: must begin with a digit, ends in H
            h = "%X" % r.randint(0, 0xFFFFF)
            if not h[0].isdigit():
                h = "0" + h
            return h + ("H" if r.random() < 0.9 else "h")
        if x < 0.68:
            return "%oB" % r.randint(0, 0o7777)
        if x < 0.73:
            return "%oC" % r.randint(0, 0o377)
        if x < 0.85:
            return "%d.%d" % (r.randint(0, 999), r.randint(0, 99999))
        if x < 0.95:
            return "%d.%dE%s%d" % (r.randint(0, 9), r.randint(0, 9999),
                                   r.choice(["", "-", "+"]), r.randint(0, 38))
        # "1E5" without a fraction: a sign right behind it would be taken
        # into the literal, so it always gets a blank-separated operator
        return "%dE%d " % (r.randint(1, 9), r.randint(1, 12))

    def string(self, maxlen=60):
        r = self.r
        words = pick_words(r, r.randint(0, max(1, maxlen // 6)))
        s = " ".join(words)[:maxlen * 2]
        x = r.random()
        if x < 0.15:
            # an apostrophe inside: double-quoted literal
            return '"' + r.choice(["Can't ", "Don't ", "It's ", "User's "]) \
                + s + '"'
        if x < 0.25:
            return '"' + s + '"'
        if x < 0.3:
            return "'" + s + ' "quoted" ' + "'"
        return "'" + s + "'"

    def comment_text(self, lo, hi):
        r = self.r
        t = " ".join(pick_words(r, r.randint(lo, hi)))
        if r.random() < 0.15:
            t = t.replace(" ", "\t", r.randint(1, 3))
        if r.random() < 0.1:
            t += " -- don't change; see " + self.ident() + "."
        return t

    def comment(self):
        t = self.comment_text(1, 12)
        return "(* " + t + " *)" if self.r.random() < 0.85 else "(*" + t + "*)"

    def long_comment_line(self):
        r = self.r
        n = r.choice([30, 50, 80]) if r.random() < 0.97 else r.randint(100, 150)
        return "(* " + self.comment_text(n, n + 10)[:960] + " *)"

    def block_comment(self, ind):
        r = self.r
        n = r.randint(2, 12)
        lines = []
        style = r.random()
        if style < 0.3:
            bar = "*" * r.randint(20, 74)
            lines.append(ind + "(*" + bar)
            for _ in range(n):
                lines.append(ind + "  " + self.comment_text(3, 14))
            lines.append(ind + " " + bar + "*)")
        elif style < 0.6:
            lines.append(ind + "(* " + self.comment_text(2, 10))
            for _ in range(n):
                lines.append(ind + "   " + self.comment_text(0, 16))
            lines.append(ind + "   " + self.comment_text(1, 5) + " *)")
        elif style < 0.8:
            lines.append(ind + "(*")
            for _ in range(n):
                if r.random() < 0.3:
                    lines.append(ind + "\t" + self.ident() + "\t" +
                                 self.comment_text(2, 8))
                elif r.random() < 0.1:
                    lines.append("")
                else:
                    lines.append(ind + "  " + self.comment_text(0, 14))
            lines.append(ind + "*)")
        else:
            lines.append(ind + "(* " + self.ident() + ": " +
                         self.comment_text(1, 6))
            for _ in range(n // 2 + 1):
                lines.append(ind + "   " + self.ident() + " - " +
                             self.comment_text(2, 10))
            lines[-1] += " *)"
        return lines

    # ---- expressions ------------------------------------------------------
    def designator(self, depth):
        r = self.r
        d = self.ident()
        for _ in range(r.choice([0, 0, 0, 1, 1, 2])):
            x = r.random()
            if x < 0.4:
                d += "." + self.ident()
            elif x < 0.7:
                d += "[" + self.expr(depth + 1) + "]"
            else:
                d += "^"
        return d

    def operand(self, depth):
        r = self.r
        x = r.random()
        if x < 0.4:
            return self.designator(depth)
        if x < 0.6:
            return self.number()
        if x < 0.7 and depth < 3:
            return r.choice(STDFUNCS) + "(" + self.expr(depth + 1) + ")"
        if x < 0.77 and depth < 3:
            return "(" + self.expr(depth + 1) + ")"
        if x < 0.82:
            return self.string(20)
        if x < 0.86:
            return "NOT " + self.ident()
        if x < 0.9:
            return "~" + self.ident()
        if x < 0.95:
            return r.choice(["BITSET", "CharSet", ""]) + "{" + \
                self.set_elems() + "}"
        return r.choice(["TRUE", "FALSE", "NIL"])

    def set_elems(self):
        r = self.r
        el = []
        for _ in range(r.randint(0, 4)):
            if r.random() < 0.5:
                a = r.randint(0, 15)
                el.append("%d..%d" % (a, a + r.randint(1, 15)))
            else:
                el.append(str(r.randint(0, 31)))
        return ", ".join(el)

    def expr(self, depth=0):
        r = self.r
        parts = [self.operand(depth)]
        for _ in range(r.choice([0, 0, 1, 1, 2, 3]) if depth < 2 else 0):
            op = r.choice(["+", "-", "*", "/", " DIV ", " MOD ", " AND ",
                           " OR ", "&", "=", "#", "<>", "<", "<=", ">", ">=",
                           " IN "])
            if op in ("+", "-", "*", "/", "=", "<", "<=", ">", ">=", "&",
                      "<>") and r.random() < 0.8:
                op = " " + op + " "
            if op == "#":
                op = " # "      # the inequality operator, never a literal
            parts.append(op + self.operand(depth))
        return "".join(parts)

    def cond(self):
        r = self.r
        c = self.expr(1)
        if r.random() < 0.3:
            c = "(" + c + ") " + r.choice(["AND", "OR", "&"]) + " (" + \
                self.expr(1) + ")"
        return c

    # ---- statements -------------------------------------------------------
    def simple_stmt(self):
        r = self.r
        x = r.random()
        if x < 0.5:
            return self.designator(1) + " := " + self.expr()
        if x < 0.75:
            p = r.choice(STDPROCS)
            if p == "WriteString":
                args = [self.string(50)]
            elif p == "WriteLn":
                args = []
            else:
                args = [self.expr(1) for _ in range(r.randint(0, 3))]
            return p + ("(" + ", ".join(args) + ")" if args else "")
        if x < 0.93:
            args = [self.expr(1) for _ in range(r.randint(0, 3))]
            return self.ident() + ("(" + ",".join(args) + ")" if args else "")
        return r.choice(["EXIT", "RETURN", "RETURN " + self.ident(),
                         "HALT"])

    def trail(self, s):
        r = self.r
        x = r.random()
        if x < 0.12:
            return s + r.choice([" ", "  ", "\t"]) + self.comment()
        if x < 0.15:
            return s + r.choice([" ", "   ", "\t", " \t"])
        return s

    def stmt_seq(self, level, n):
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
        r = self.r
        ind = self.ind(level)
        x = r.random() if level < 6 else 0.0
        if x < 0.55:
            return [self.trail(ind + self.simple_stmt())]
        if x < 0.67:
            lines = [ind + "IF " + self.cond() + " THEN"]
            lines += self.stmt_seq(level + 1, r.randint(1, 4))
            for _ in range(r.choice([0, 0, 0, 1, 2])):
                lines.append(ind + "ELSIF " + self.cond() + " THEN")
                lines += self.stmt_seq(level + 1, r.randint(1, 3))
            if r.random() < 0.4:
                lines.append(ind + "ELSE")
                lines += self.stmt_seq(level + 1, r.randint(1, 3))
            lines.append(ind + "END")
            return lines
        if x < 0.73:
            by = " BY " + r.choice(["2", "-1", "4", "step"]) \
                if r.random() < 0.25 else ""
            lines = [ind + "FOR %s := %s TO %s%s DO" % (
                self.ident(), self.expr(2), self.expr(2), by)]
            lines += self.stmt_seq(level + 1, r.randint(1, 4))
            lines.append(ind + "END")
            return lines
        if x < 0.78:
            lines = [ind + "WHILE " + self.cond() + " DO"]
            lines += self.stmt_seq(level + 1, r.randint(1, 4))
            lines.append(ind + "END")
            return lines
        if x < 0.81:
            lines = [ind + "REPEAT"]
            lines += self.stmt_seq(level + 1, r.randint(1, 4))
            lines.append(ind + "UNTIL " + self.cond())
            return lines
        if x < 0.83:
            lines = [ind + "LOOP"]
            lines += self.stmt_seq(level + 1, r.randint(1, 3))
            lines.append(self.ind(level + 1) + "IF " + self.cond() +
                         " THEN EXIT END")
            lines.append(ind + "END")
            return lines
        if x < 0.89:
            return self.case_stmt(level)
        if x < 0.92:
            lines = [ind + "WITH " + self.designator(1) + " DO"]
            lines += self.stmt_seq(level + 1, r.randint(1, 3))
            lines.append(ind + "END")
            return lines
        if x < 0.97:
            return self.block_comment(ind) + [ind + self.simple_stmt()]
        return [ind + self.comment(), ind + self.simple_stmt()]

    def case_stmt(self, level):
        r = self.r
        ind = self.ind(level)
        lines = [ind + "CASE " + self.expr(2) + " OF"]
        chars = r.random() < 0.3
        for k in range(r.randint(2, 9)):
            if chars:
                labs = ", ".join("'" + r.choice("abcxyzAQ09+-*/") + "'"
                                 for _ in range(r.randint(1, 3)))
                if r.random() < 0.3:
                    labs = "'a'..'z', 'A'..'Z'"
            else:
                a = r.randint(0, 200)
                labs = ", ".join(str(a + j) for j in range(r.randint(1, 3)))
                if r.random() < 0.25:
                    labs = "%d..%d" % (a, a + r.randint(1, 9))
                if r.random() < 0.1:
                    labs = "%02XH" % a if "%02X" % a < "A" else "0%02XH" % a
            bar = "| " if k else "  "
            sub = self.stmt_seq(level + 2, r.randint(1, 3))
            if len(sub) == 1 and r.random() < 0.7:
                lines.append(ind + bar + labs + ": " + sub[0].lstrip())
            else:
                lines.append(ind + bar + labs + ":")
                lines += sub
        if r.random() < 0.4:
            lines.append(ind + "ELSE")
            lines += self.stmt_seq(level + 1, r.randint(1, 2))
        lines.append(ind + "END")
        return lines

    # ---- declarations -----------------------------------------------------
    def const_section(self, level):
        r = self.r
        lines = [self.ind(level) + "CONST"]
        for _ in range(r.randint(1, 8)):
            x = r.random()
            if x < 0.6:
                v = self.number()
            elif x < 0.9:
                v = self.string(70)
            else:
                v = "BITSET{" + self.set_elems() + "}"
            lines.append(self.trail(self.ind(level + 1) + self.ident() +
                                    " = " + v + ";"))
        return lines

    def field_list(self, level, n):
        r = self.r
        out = []
        for _ in range(n):
            names = ", ".join(self.ident() for _ in range(r.randint(1, 3)))
            t = r.choice(TYPES)
            if r.random() < 0.2:
                t = "ARRAY [0..%d] OF %s" % (r.randint(1, 255),
                                             r.choice(TYPES))
            out.append(self.trail(self.ind(level) + names + ": " + t + ";"))
        return out

    def type_section(self, level):
        r = self.r
        ind1 = self.ind(level + 1)
        lines = [self.ind(level) + "TYPE"]
        for _ in range(r.randint(1, 5)):
            name = self.ident().capitalize()
            x = r.random()
            if x < 0.45:
                lines.append(ind1 + name + " = RECORD")
                lines += self.field_list(level + 2, r.randint(1, 8))
                if r.random() < 0.35:
                    lines.append(self.ind(level + 2) + "CASE %s: %s OF" % (
                        self.ident(), r.choice(["CARDINAL", "BOOLEAN", "CHAR"])))
                    for k in range(r.randint(2, 4)):
                        f = " ".join(s.strip() for s in
                                     self.field_list(0, r.randint(1, 2)))
                        lines.append(self.ind(level + 2) + ("| " if k else "  ")
                                     + "%d: %s" % (k, f))
                    lines.append(self.ind(level + 2) + "END;")
                lines.append(ind1 + "END;")
            elif x < 0.6:
                vals = ", ".join(self.ident() for _ in range(r.randint(2, 9)))
                lines.append(ind1 + name + " = (" + vals + ");")
            elif x < 0.75:
                lines.append(ind1 + name + " = ARRAY [%d..%d], [%s] OF %s;"
                             % (r.randint(0, 1), r.randint(2, 100),
                                r.choice(["'a'..'z'", "0..7", "0..0FFH"]),
                                r.choice(TYPES)))
            elif x < 0.85:
                lines.append(ind1 + name + " = POINTER TO " + self.ident() + ";")
            elif x < 0.93:
                lines.append(ind1 + name + " = SET OF [0..%d];" % r.randint(7, 15))
            else:
                lines.append(ind1 + name + " = [%d..%d];" % (
                    r.randint(0, 9), r.randint(10, 999)))
        return lines

    def var_section(self, level):
        return [self.ind(level) + "VAR"] + \
            self.field_list(level + 1, self.r.randint(1, 8))

    def params(self):
        r = self.r
        if r.random() < 0.2:
            return ""
        groups = []
        for _ in range(r.randint(1, 4)):
            mode = r.choice(["", "", "VAR "])
            names = ", ".join(self.ident() for _ in range(r.randint(1, 3)))
            t = r.choice(TYPES)
            if r.random() < 0.15:
                t = "ARRAY OF " + t
            groups.append(mode + names + ": " + t)
        return "(" + "; ".join(groups) + ")"

    def heading(self):
        r = self.r
        h = "PROCEDURE " + self.ident() + self.params()
        if r.random() < 0.35:
            if not h.endswith(")"):
                h += "()"
            h += ": " + r.choice(TYPES)
        return h + ";"

    def procedure(self, level, nest=0):
        r = self.r
        ind = self.ind(level)
        lines = []
        if r.random() < 0.6:
            lines += self.block_comment(ind)
        elif r.random() < 0.4:
            lines.append(ind + self.long_comment_line())
        head = self.heading()
        name = head.split()[1].split("(")[0].rstrip(";:")
        lines.append(ind + head)
        if r.random() < 0.3:
            lines += self.const_section(level)
        if r.random() < 0.15:
            lines += self.type_section(level)
        if r.random() < 0.7:
            lines += self.var_section(level)
        if nest < 2 and r.random() < 0.15:
            lines += self.procedure(level + 1, nest + 1)
        lines.append(ind + "BEGIN")
        lines += self.stmt_seq(level + 1, r.randint(1, 12))
        lines.append(ind + "END " + name + ";")
        return lines

    # ---- whole modules ----------------------------------------------------
    def imports(self):
        r = self.r
        lines = []
        for _ in range(r.randint(0, 4)):
            m = r.choice(MODULES)
            if r.random() < 0.7:
                names = ", ".join(r.choice(STDPROCS + ["Done", "EOL"])
                                  for _ in range(r.randint(1, 5)))
                lines.append(self.trail("FROM " + m + " IMPORT " + names + ";"))
            else:
                lines.append("IMPORT " + m + ";")
        return lines

    def unit(self):
        r = self.r
        self.new_indent_style()
        lines = self.block_comment("")
        name = self.ident().capitalize()
        kind = r.random()
        if kind < 0.2:
            lines.append("DEFINITION MODULE " + name + ";")
            lines.append("")
            lines += self.imports()
            for _ in range(r.randint(1, 12)):
                lines += [""] * self.blank_run()
                x = r.random()
                if x < 0.2:
                    lines += self.const_section(0)
                elif x < 0.4:
                    lines += self.type_section(0)
                elif x < 0.5:
                    lines += self.var_section(0)
                else:
                    if r.random() < 0.5:
                        lines.append(self.comment())
                    lines.append(self.heading())
            lines.append("")
            lines.append("END " + name + ".")
            lines += [""] * r.randint(1, 3)
            return "\n".join(lines) + "\n"
        impl = kind < 0.55
        lines.append(("IMPLEMENTATION MODULE " if impl else "MODULE ") + name
                     + (";" if impl or r.random() < 0.8 else " [4];"))
        lines.append("")
        lines += self.imports()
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
                lines += self.procedure(0)
        lines += [""] * self.blank_run()
        lines.append("BEGIN")
        lines += self.stmt_seq(1, r.randint(1, 10))
        lines.append("END " + name + ".")
        lines += [""] * r.randint(1, 3)
        return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.exit(main_loop(ModulaGen, sys.argv[1:], __doc__))
