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
from gen_common import Emitter, call, main_loop

MODULES = ["InOut", "RealInOut", "Storage", "SYSTEM", "Strings", "Terminal",
           "FileSystem", "MathLib0", "Files", "Conversions"]
STDPROCS = ["WriteString", "WriteLn", "WriteInt", "WriteCard", "Read",
            "INC", "DEC", "INCL", "EXCL", "HALT", "ALLOCATE", "DEALLOCATE",
            "Assign", "Concat", "WriteReal"]
STDFUNCS = ["ABS", "CAP", "CHR", "ORD", "ODD", "FLOAT", "TRUNC", "HIGH",
            "VAL", "SIZE", "TSIZE", "ADR", "MAX", "MIN", "Length"]


def leading_digit(hex_digits):
    """A hexadecimal number must begin with a digit: 0 before A-F."""
    return hex_digits if hex_digits[0].isdigit() else "0" + hex_digits


class ModulaGen(Emitter):
    """Modula-2; Emitter's docstring lists what the tables below feed."""

    UPPER_CASE_KEYWORDS = True
    TYPES = ["INTEGER", "CARDINAL", "BOOLEAN", "CHAR", "REAL", "LONGINT",
             "LONGREAL", "BITSET", "ADDRESS", "WORD", "PROC"]
    IDENT_STYLES = [(0.45, "joined_words"), (0.65, "plain_word"),
                    (0.78, "numbered_word"), (0.88, "single_letter"),
                    (1.0, "capitalized_word")]
    STATEMENT_MIX = [(0.55, "simple_line"), (0.67, "if_stmt"),
                     (0.73, "for_stmt"), (0.78, "while_stmt"),
                     (0.81, "repeat_stmt"), (0.83, "loop_stmt"),
                     (0.89, "case_stmt"), (0.92, "with_stmt"),
                     (0.97, "commented_stmt"), (1.0, "noted_stmt")]
    # a definition module declares no bodies: headings instead of routines
    DEFINITION_MIX = [(0.2, "const_section"), (0.4, "type_section"),
                      (0.5, "var_section"), (1.0, "exported_heading")]
    # " # " is the inequality operator, always spaced, never a literal
    OPERATORS = ["+", "-", "*", "/", " DIV ", " MOD ", " AND ", " OR ", "&",
                 "=", " # ", "<>", "<", "<=", ">", ">=", " IN "]
    SPACED_OPERATORS = ("+", "-", "*", "/", "=", "<", "<=", ">", ">=", "&",
                        "<>")
    COND_JOINERS = ["AND", "OR", "&"]
    PARAM_MODES = ["", "", "VAR "]
    FIELD_ARRAY = "ARRAY [0..%d] OF %s"
    ARRAY_TYPE = "ARRAY [%d..%d], [%s] OF %s"
    INDEX_TYPES = ["'a'..'z'", "0..7", "0..0FFH"]
    POINTER_TO = "POINTER TO "
    SUBRANGE_TYPE = "[%d..%d]"
    TAG_TYPES = ["CARDINAL", "BOOLEAN", "CHAR"]
    LONG_COMMENT = "(* %s *)"
    COMMENT_CONTINUATION = "   "

    def round_header(self, n):
        return "\n(* ---- pass %d over the module pool ---- *)\n\n" % n

    # ---- lexical pieces --------------------------------------------------
    def capitalized_word(self, word):
        return word.capitalize()

    def number(self):
        r = self.r
        x = r.random()
        if x < 0.45:
            return self.decimal()
        if x < 0.6:
            h = leading_digit("%X" % r.randint(0, 0xFFFFF))
            return h + ("H" if r.random() < 0.9 else "h")
        if x < 0.68:
            return "%oB" % r.randint(0, 0o7777)
        if x < 0.73:
            return "%oC" % r.randint(0, 0o377)
        if x < 0.85:
            return self.fixed_real()
        if x < 0.95:
            return self.scaled_real()
        # "1E5" without a fraction: a sign right behind it would be taken
        # into the literal, so it always gets a blank-separated operator
        return "%dE%d " % (r.randint(1, 9), r.randint(1, 12))

    def string(self, maxlen=60):
        r = self.r
        s = self.prose(maxlen)[:maxlen * 2]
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

    def comment(self):
        t = self.comment_text(1, 12)
        return "(* " + t + " *)" if self.r.random() < 0.85 else "(*" + t + "*)"

    def block_comment_delimiters(self):
        return "(*", "*)"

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
                el.append(self.int_range(15, 15))
            else:
                el.append(str(r.randint(0, 31)))
        return ", ".join(el)

    # ---- statements -------------------------------------------------------
    def simple_stmt(self):
        r = self.r
        x = r.random()
        if x < 0.5:
            return self.designator(1) + " := " + self.expr()
        if x < 0.75:
            return self.std_call()
        if x < 0.93:
            return self.user_call()
        return r.choice(["EXIT", "RETURN", "RETURN " + self.ident(),
                         "HALT"])

    def std_call(self):
        """A call of a standard procedure, with arguments that suit it."""
        r = self.r
        p = r.choice(STDPROCS)
        if p == "WriteString":
            args = [self.string(50)]
        elif p == "WriteLn":
            args = []
        else:
            args = [self.expr(1) for _ in range(r.randint(0, 3))]
        return call(p, args)

    def block_stmt(self, level, head, most):
        """A statement whose body of 1 to `most` statements ends in END."""
        ind = self.ind(level)
        return [ind + head] + \
            self.statements(level + 1, self.r.randint(1, most)) + [ind + "END"]

    def if_stmt(self, level):
        r = self.r
        ind = self.ind(level)
        lines = [ind + "IF " + self.cond() + " THEN"]
        lines += self.statements(level + 1, r.randint(1, 4))
        for _ in range(r.choice([0, 0, 0, 1, 2])):
            lines.append(ind + "ELSIF " + self.cond() + " THEN")
            lines += self.statements(level + 1, r.randint(1, 3))
        if r.random() < 0.4:
            lines.append(ind + "ELSE")
            lines += self.statements(level + 1, r.randint(1, 3))
        lines.append(ind + "END")
        return lines

    def for_stmt(self, level):
        r = self.r
        by = " BY " + r.choice(["2", "-1", "4", "step"]) \
            if r.random() < 0.25 else ""
        return self.block_stmt(level, "FOR %s := %s TO %s%s DO" % (
            self.ident(), self.expr(2), self.expr(2), by), 4)

    def while_stmt(self, level):
        return self.block_stmt(level, "WHILE " + self.cond() + " DO", 4)

    def with_stmt(self, level):
        return self.block_stmt(level, "WITH " + self.designator(1) + " DO", 3)

    def loop_stmt(self, level):
        ind = self.ind(level)
        lines = [ind + "LOOP"]
        lines += self.statements(level + 1, self.r.randint(1, 3))
        lines.append(self.ind(level + 1) + "IF " + self.cond() +
                     " THEN EXIT END")
        lines.append(ind + "END")
        return lines

    def case_arm(self, level, k, labels):
        bar = "| " if k else "  "      # a bar separates an arm from the last
        sub = self.statements(level + 2, self.r.randint(1, 3))
        head = self.ind(level) + bar + labels + ":"
        if len(sub) == 1 and self.r.random() < 0.7:
            return [head + " " + sub[0].lstrip()]
        return [head] + sub

    def hex_label(self, value):
        return leading_digit("%02X" % value) + "H"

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

    def type_name(self):
        return self.ident().capitalize()

    def record_word(self):
        return "RECORD"

    def variant(self, level, k, fields):
        bar = "| " if k else "  "
        return self.ind(level) + bar + "%d: %s" % (
            k, " ".join(s.strip() for s in fields))

    def variant_part(self, level):
        # unlike Pascal's, a variant part has an END of its own
        return super().variant_part(level) + [self.ind(level) + "END;"]

    def set_type(self, level, name):
        return self.type_line(level, name,
                              "SET OF [0..%d]" % self.r.randint(7, 15))

    def param_type(self):
        t = self.r.choice(self.TYPES)
        if self.r.random() < 0.15:
            t = "ARRAY OF " + t            # an open array parameter
        return t

    def heading(self):
        r = self.r
        h = "PROCEDURE " + self.ident() + self.params()
        if r.random() < 0.35:
            if not h.endswith(")"):
                h += "()"                  # a function needs its brackets
            h += ": " + r.choice(self.TYPES)
        return h + ";"

    def routine_heading(self, ind):
        head = self.heading()
        name = head.split()[1].split("(")[0].rstrip(";:")
        return [ind + head], "END " + name + ";"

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

    def exported_heading(self, level):
        lines = [self.comment()] if self.r.random() < 0.5 else []
        return lines + [self.heading()]

    def unit_lines(self):
        r = self.r
        name = self.ident().capitalize()
        kind = r.random()
        if kind < 0.2:
            return self.definition_module(name)
        impl = kind < 0.55
        lines = [("IMPLEMENTATION MODULE " if impl else "MODULE ") + name
                 + (";" if impl or r.random() < 0.8 else " [4];"), ""]
        lines += self.imports()
        lines += self.declarations(r.randint(3, 14))
        return lines + self.main_body("END " + name + ".")

    def definition_module(self, name):
        lines = ["DEFINITION MODULE " + name + ";", ""] + self.imports()
        lines += self.declarations(self.r.randint(1, 12), self.DEFINITION_MIX)
        return lines + ["", "END " + name + "."]


if __name__ == "__main__":
    sys.exit(main_loop(ModulaGen, sys.argv[1:], __doc__))
