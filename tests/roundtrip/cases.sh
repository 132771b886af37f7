#!/usr/bin/env bash
# Small sources, each showing one way a compacted text could read back as
# another program, run through the round trip of roundtrip.sh:
#
# - tokens that would read as one if they touched (a "<" before a ">", a
#   "#" before a digit, a "/" before "//"): pakto must part them;
# - comments that -s keeps or drops. For those the table also says which
#   comments are kept, written out here, so that the reading the round trip
#   takes its -s expectation from (pakto_tokens -s) is checked on its own.
#
# usage: cases.sh PAKTO PAKTO_TOKENS
# shellcheck disable=SC2016  # the sources hold "$" of their own
set -u
[ $# -eq 2 ] || { echo "usage: $0 PAKTO PAKTO_TOKENS" >&2; exit 2; }
abspath() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "$(pwd)" "$1" ;; esac; }
pakto=$(abspath "$1") tokens=$(abspath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sources=()
failed=0

# parted NAME TEXT: a case for the round trip alone (NAME.mod is Modula-2).
parted() {
    printf '%s' "$2" >"$work/$1"
    sources+=("$1")
}

# kept NAME TEXT [LINE...]: a case whose comments -s keeps are the LINEs,
# as pakto_tokens -s shows them ("COMMENT text", or the "NOTES" of what
# follows the final "end.").
kept() {
    local name=$1 mode=()
    parted "$1" "$2"
    shift 2
    case $name in *.mod) mode=(-m) ;; esac
    "$tokens" "${mode[@]}" -s "$work/$name" | grep -E '^(COMMENT|NOTES) ' >"$work/$name.kept"
    { [ $# -eq 0 ] || printf '%s\n' "$@"; } >"$work/$name.expected"
    if ! cmp -s "$work/$name.expected" "$work/$name.kept"; then
        echo "FAIL $name: pakto_tokens -s keeps other comments"
        diff "$work/$name.expected" "$work/$name.kept" | cut -c 1-200
        failed=$((failed + 1))
    fi
}

# Tokens side by side.
parted join-not-equal.pas 'if a < > b then'
parted join-less-equal.pas 'if (a < = b) or (a > = b) or (a > < b) then'
parted join-assign.pas 'a : = b; a + = 1; a - = 1; a * = 2; a / = 2'
parted join-shifts.pas 'a < < 2; a > > 2; a * * 2'
parted join-range.pas '1 . . 2; x . . y'
parted join-number-dot.pas '1 . 5; 1. 5; 1 .5'
parted join-paren-star.pas '( * x ) ( . 1 . )'
parted join-slashes.pas $'a / / b; a / // c\n'
parted join-ampersand.pas '& x; & 17; & begin'
parted join-codes.pas $'# 1; # $41; \'a\' # 10; # 10 \'a\'; % 101; $ 41'
parted join-exponent.pas '1e + 2; 1E - 2; 1.5e + 3'
parted join-strings.pas $'\'a\' \'b\'; \'\' \'\''
parted join-pragma.mod 'a < * b * > c'
parted join-paren-star.mod 'a ( * b'
parted join-real.mod '1 . . 2; 1 . E5; x := 1 . 5; 1. E5'
parted join-dialect.pas $'@ @f; @@ @; .. .; .. ..; # &1; # %1; #&1 2; #% 1; # & x'
parted join-high-bytes.pas $'var \xc3\x84rger: x \xc3\xa9; 12 \xc3\xa9 & \xc3\xa9 \x83\xc0 \xe9t\xe9'
parted literals-of-lines.pas $'s := `a\n  b` `c`#13; t := \'\'\'\n  it\'s\n  \'\'\' \'x\';\n'

# Blanks at the end of a comment's lines, and of the lines of an assembler
# block, which hold them in their comments.
parted trailing-blanks.pas $'x := 1; { one   \n  two\t}\n// three  \ny := 2; (* four \n*)\n'
parted trailing-blanks-asm.pas $'asm\n  mov ax,1 // note   \n  mov bx,2 { open   \n   more } nop\nend;\n'

# Comments under -s.
kept strip-as-white-space.pas 'a{x}b 1{y}.{z}5 <{w}> :(*v*)= &{u}c #{t}1'
kept strip-directives.pas '{$R+} { $R+} (*$I-*) (* $I- *) a' 'COMMENT {$R+}' 'COMMENT (*$I-*)'
kept strip-line-comment.pas $'// a line comment\n{$R+} a; // after code\n{$H+}\n// and one at the end' \
    'COMMENT {$R+}' 'COMMENT {$H+}'
kept strip-line-comment-code.pas $'a; //\nb;\n{$I+} c' 'COMMENT {$I+}'
kept strip-notices.pas $'{ Copyright 1990 } (* LICENCE *) { license } { copy right } { licensing }\n//   CopyRight\n(* public domain *) a' \
    'COMMENT { Copyright 1990 }' 'COMMENT (* LICENCE *)' 'COMMENT { license }' 'COMMENT //   CopyRight'
kept strip-notice-later-line.pas $'{ A unit for lists.\n\n  Licence: MIT }\n(* one\n   copyright\n*) a' \
    'COMMENT { A unit for lists.\n\n  Licence: MIT }' 'COMMENT (* one\n   copyright\n*)'
kept strip-bang.pas $'{!} {! a } (*!*) //! keep\n{ !no } (* ! no *) // !no\na' \
    'COMMENT {!}' 'COMMENT {! a }' 'COMMENT (*!*)' 'COMMENT //! keep'
kept strip-trail-brace.pas $'a := 1; { Men\x81} a := 2; { b }\nc := 3; { Men\x81}\nc := 4; { d }\n{ F\xc3\xbc\xc3\x9f} (* \x81) x *) e' \
    'COMMENT { Men\x81} a := 2; { b }' 'COMMENT { Men\x81}\nc := 4; { d }'
kept strip-notes.pas $'begin end. { copyright } { gone } {$R+} (* gone\ntoo *) x // gone\n{! kept } y' \
    'NOTES {copyright}{$R+}x{!kept}y'
# A brace comment that the end of the input ends, after the final "end.",
# its last "}" the second byte of a Shift-JIS character or not.
kept strip-notes-open.pas $'begin end. { Men\x81}' 'NOTES {Men\x81}'
kept strip-notes-closed.pas $'begin end. { Fu\xc3\x9f}' 'NOTES '
# Comments that nest in Free Pascal's own modes: kept while the reading is
# flat, read whole (and dropped) where they nest.
kept strip-nested-flat.pas $'(* a (* b *) c *) { x { y } z } (* plain *) { plain } // (* { line\nw' \
    'COMMENT (* a (* b *)' 'COMMENT { x { y }'
kept strip-nested-objfpc.pas $'{$mode objfpc} (* a (* b *) c *) { x { y } z }\n{$MODE TP} (* d (* e *) f { g { h }' \
    'COMMENT {$mode objfpc}' 'COMMENT {$MODE TP}' 'COMMENT (* d (* e *)' 'COMMENT { g { h }'
kept strip-modula.mod $'(*$ pragma *) (* Copyright (* nested *) *) (* a (*$ b *) *) (*! c *) x' \
    'COMMENT (*$ pragma *)' 'COMMENT (* Copyright (* nested *) *)' 'COMMENT (*! c *)'

# A comment is kept when it is longer than 65536 bytes, all its lines
# together: 64 lines of 1023 bytes each (the longest a comment line may
# be), and a last one of 64 or 65 bytes.
line=$(printf '%01021d' 0)
body=$(for _ in $(seq 64); do printf 'x%s\n' "$line"; done)
shown=${body//$'\n'/\\n}
kept strip-long-65536.pas "{${body:1}"$'\n'"$(printf '%063d' 0)} a"
kept strip-long-65537.pas "{${body:1}"$'\n'"$(printf '%064d' 0)} a" \
    "COMMENT {${shown:1}\\n$(printf '%064d' 0)}"

(cd "$work" && bash "$here/roundtrip.sh" "$pakto" "$tokens" "${sources[@]}") || failed=$((failed + 1))
[ "$failed" -eq 0 ]
