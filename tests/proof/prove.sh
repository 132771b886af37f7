#!/usr/bin/env bash
# prove.sh PAKTO_BINARY PROGRAMS_DIR
#
# Proves that compaction leaves a program unchanged.  For every program in
# PROGRAMS_DIR (*.pas: Turbo Pascal, *.mod: Modula-2) and every option set of
# the table below, it runs
#
#     PAKTO_BINARY OPTIONS < program > compacted
#
# (-m is added for *.mod), then compiles the original and the compacted text
# with the real compiler, requires byte-identical object files, runs both
# executables and requires identical output and exit status.
#
#   Turbo Pascal: fpc -Mtp -g-
#   Modula-2:     gm2 -fpim -fno-soft-check-all -g0 -c, linked with
#                 gm2 -fpim -flibs=pim,iso -fonlylink
#
# The include files of the programs, every *.inc in PROGRAMS_DIR, are
# copied as they are beside both copies of a program ({$I name.inc}).
#
# A program may name its own dialect flags in its first line, a comment
# of the form
#
#     { proof flags: -Rintel -Mtp }        (Pascal)
#     (* proof flags: -fiso *)             (Modula-2)
#
# They take the place of the dialect flag (-Mtp, -fpim); the flags that
# keep layout out of the object code (-g-; -fno-soft-check-all -g0) stay.
#
# Neither compiler puts line or column numbers into the object code with
# these flags, so two layouts of one program give the same object file
# (see README.md in this directory for the evidence and for what differs
# with other flags).
#
# One line per (program, option set): PASS, FAIL or SKIP.  Details of a
# failure go to standard error.  The last line is "N passed, N failed"
# (", N skipped" when something was skipped).  Exit status: 0 when every
# case passed, 1 when something failed, 77 when a case was skipped for want
# of a compiler, 2 on a usage error.
#
# Environment:
#   PROVE_KEEP=DIR   copy the work files of every failing case into DIR
#   PROVE_ONLY=NAME  prove only the program whose file name is NAME
#   PROVE_REQUIRE_COMPILERS=1  fail, rather than skip, when a compiler is
#                    missing (CI installs both)

set -u
set -f   # option words are split, never globbed

usage() {
    echo "usage: $0 PAKTO_BINARY PROGRAMS_DIR" >&2
    exit 2
}

[ $# -eq 2 ] || usage

abspath() {
    case $1 in
        /*) printf '%s\n' "$1" ;;
        *) printf '%s/%s\n' "$(pwd)" "$1" ;;
    esac
}

PAKTO=$1
case $PAKTO in
    */*) PAKTO=$(abspath "$PAKTO") ;;
    *) PAKTO=$(command -v -- "$PAKTO" || true) ;;
esac
if [ -z "$PAKTO" ] || [ ! -f "$PAKTO" ] || [ ! -x "$PAKTO" ]; then
    echo "prove.sh: compactor '$1' is not an executable file" >&2
    exit 2
fi
PROGS=$(abspath "$2")
if [ ! -d "$PROGS" ]; then
    echo "prove.sh: '$2' is not a directory" >&2
    exit 2
fi

# Option sets applied to every program.
OPTION_SETS=(
    ""
    "-r1"
    "-r2"
    "-r7"
    "-r20"
    "-r33"
    "-r78"
    "-r100"
    "-r512"
    "-b"
    "-c"
    "-b -c"
    "-c -r30"
    "-b -r40"
    "-b -c -r1"
    "-b -c -r512"
    "-s"
    "-s -r1"
    "-s -b -c -r20"
)
# Option sets applied in addition to programs that hold a tab character.
TAB_SETS=(
    "-t1"
    "-t4"
    "-t1 -r20"
    "-t4 -r30"
    "-t3 -c -r45"
    "-t16 -b -r60"
    "-t512 -r512"
)

FPC_DIALECT=(-Mtp)
FPC_FLAGS=(-g-)
GM2_DIALECT=(-fpim)
GM2_FLAGS=(-fno-soft-check-all -g0)
# shellcheck disable=SC2054  # the comma belongs to the option
GM2_LINK=(-flibs=pim,iso -fonlylink)

HAVE_FPC=0
HAVE_GM2=0
command -v fpc >/dev/null 2>&1 && HAVE_FPC=1
command -v gm2 >/dev/null 2>&1 && HAVE_GM2=1

WORK=$(mktemp -d "${TMPDIR:-/tmp}/prove.XXXXXX") || exit 2
trap 'rm -rf "$WORK"' EXIT
trap 'exit 130' INT TERM

passed=0
failed=0
skipped=0

# program_flags FILE: the dialect flags that FILE names in its first line
# ("{ proof flags: ... }" or "(* proof flags: ... *)"), or nothing.
program_flags() {
    sed -n '1s/^[{(]\**[[:space:]]*proof flags:[[:space:]]*\([^*}]*[^*}[:space:]]\)[[:space:]]*\**[})][[:space:]]*$/\1/p' "$1"
}

# build LANG DIR BASE DIALECT...: compile DIR/BASE.{pas,mod} into DIR/BASE.o
# and the executable DIR/BASE with the dialect flags given; the compiler's
# messages go to DIR/build.log.
# gm2 12 takes LIBRARY_PATH for its own module search path and then no
# longer finds its library modules, so it runs without that variable.
build() {
    local lang=$1 dir=$2 base=$3
    shift 3
    (
        cd "$dir" || exit 1
        if [ "$lang" = pas ]; then
            timeout 300 fpc "$@" "${FPC_FLAGS[@]}" "$base.pas"
        else
            timeout 300 env -u LIBRARY_PATH gm2 "$@" "${GM2_FLAGS[@]}" -c "$base.mod" &&
                timeout 300 env -u LIBRARY_PATH gm2 "$@" "${GM2_FLAGS[@]}" "${GM2_LINK[@]}" "$base.mod" -o "$base"
        fi
    ) >"$dir/build.log" 2>&1 && [ -f "$dir/$base.o" ] && [ -x "$dir/$base" ]
}

# execute DIR BASE: run DIR/BASE with no input; output in DIR/run.out,
# exit status in DIR/run.status.
execute() {
    local dir=$1 base=$2 status
    (cd "$dir" && timeout 20 "./$base" </dev/null >run.out 2>run.err)
    status=$?
    echo "$status" >"$dir/run.status"
}

detail() {
    # detail FILE HEADING: copy the start of FILE to standard error, indented
    [ -s "$1" ] || return 0
    echo "    $2:" >&2
    head -n 25 "$1" | sed 's/^/    | /' >&2
}

build_detail() {
    # build_detail LOG COMPILER: the compiler's errors, or the start of its log
    local errors
    errors=$(grep -E -i 'error|fatal' "$1" | head -n 25)
    if [ -n "$errors" ]; then
        echo "    $2:" >&2
        printf '%s\n' "$errors" | sed 's/^/    | /' >&2
    else
        detail "$1" "$2"
    fi
}

report() {
    # report RESULT PROGRAM OPTIONS [REASON]
    local line
    line=$(printf '%-4s %-16s [%s]' "$1" "$2" "$3")
    [ $# -ge 4 ] && line="$line $4"
    printf '%s\n' "$line"
    case $1 in
        PASS) passed=$((passed + 1)) ;;
        FAIL) failed=$((failed + 1)) ;;
        SKIP) skipped=$((skipped + 1)) ;;
    esac
}

words() {
    # words WORD...: the words joined by single blanks
    local IFS=' '
    printf '%s' "$*"
}

keep() {
    # keep DIR NAME: preserve a failing case's files when PROVE_KEEP is set
    [ -n "${PROVE_KEEP:-}" ] || return 0
    mkdir -p "$PROVE_KEEP/$2" && cp -R "$1/." "$PROVE_KEEP/$2/"
}

set +f
shopt -s nullglob
programs=("$PROGS"/*.pas "$PROGS"/*.mod)
includes=("$PROGS"/*.inc)
shopt -u nullglob
set -f

# copy_includes DIR: the include files beside a program to be compiled
copy_includes() {
    [ ${#includes[@]} -eq 0 ] || cp "${includes[@]}" "$1/"
}
if [ ${#programs[@]} -eq 0 ]; then
    echo "prove.sh: no *.pas or *.mod program in $PROGS" >&2
    exit 2
fi

n=0
for prog in "${programs[@]}"; do
    file=${prog##*/}
    [ -n "${PROVE_ONLY:-}" ] && [ "$file" != "$PROVE_ONLY" ] && continue
    base=${file%.*}
    lang=${file##*.}
    n=$((n + 1))

    sets=("${OPTION_SETS[@]}")
    if grep -q "$(printf '\t')" "$prog"; then
        sets+=("${TAB_SETS[@]}")
    fi

    if [ "$lang" = pas ]; then
        have=$HAVE_FPC
        compiler=fpc
        mode=""
        dialect=("${FPC_DIALECT[@]}")
    else
        have=$HAVE_GM2
        compiler=gm2
        mode="-m"
        dialect=("${GM2_DIALECT[@]}")
    fi
    own_flags=$(program_flags "$prog")
    # shellcheck disable=SC2206  # the flags are words, split on purpose
    [ -n "$own_flags" ] && dialect=($own_flags)

    if [ "$have" -eq 0 ]; then
        for opts in "${sets[@]}"; do
            # shellcheck disable=SC2086  # option words are split on purpose
            report SKIP "$file" "$(words $mode $opts)" "($compiler not found)"
        done
        continue
    fi

    orig="$WORK/$n/orig"
    mkdir -p "$orig"
    cp "$prog" "$orig/$file"
    copy_includes "$orig"
    orig_ok=1
    if build "$lang" "$orig" "$base" "${dialect[@]}"; then
        execute "$orig" "$base"
    else
        orig_ok=0
        echo "$file: the original program does not build" >&2
        build_detail "$orig/build.log" "$compiler"
        keep "$orig" "$base.orig"
    fi

    k=0
    for opts in "${sets[@]}"; do
        k=$((k + 1))
        # shellcheck disable=SC2086  # option words are split on purpose
        args=$(words $mode $opts)
        if [ "$orig_ok" -eq 0 ]; then
            report FAIL "$file" "$args" "original does not build"
            continue
        fi
        case_dir="$WORK/$n/$k"
        mkdir -p "$case_dir"
        copy_includes "$case_dir"
        # shellcheck disable=SC2086  # option words are split on purpose
        timeout 60 "$PAKTO" $args <"$prog" >"$case_dir/$file" 2>"$case_dir/pakto.err"
        status=$?
        if [ "$status" -ne 0 ]; then
            report FAIL "$file" "$args" "pakto exit status $status"
            echo "$file [$args]: pakto exit status $status" >&2
            detail "$case_dir/pakto.err" "pakto standard error"
            keep "$case_dir" "$base.$k"
            continue
        fi
        if ! build "$lang" "$case_dir" "$base" "${dialect[@]}"; then
            report FAIL "$file" "$args" "compacted text does not build"
            echo "$file [$args]: compacted text does not build" >&2
            build_detail "$case_dir/build.log" "$compiler"
            keep "$case_dir" "$base.$k"
            continue
        fi
        if ! cmp -s "$orig/$base.o" "$case_dir/$base.o"; then
            report FAIL "$file" "$args" "object files differ"
            echo "$file [$args]: object files differ" >&2
            objdump -d "$orig/$base.o" | tail -n +3 >"$case_dir/orig.dis"
            objdump -d "$case_dir/$base.o" | tail -n +3 >"$case_dir/new.dis"
            diff "$case_dir/orig.dis" "$case_dir/new.dis" >"$case_dir/dis.diff"
            detail "$case_dir/dis.diff" "disassembly, original (<) and compacted (>)"
            objdump -s "$orig/$base.o" | tail -n +3 >"$case_dir/orig.sec"
            objdump -s "$case_dir/$base.o" | tail -n +3 >"$case_dir/new.sec"
            diff "$case_dir/orig.sec" "$case_dir/new.sec" >"$case_dir/sec.diff"
            detail "$case_dir/sec.diff" "section contents, original (<) and compacted (>)"
            keep "$case_dir" "$base.$k"
            continue
        fi
        execute "$case_dir" "$base"
        if ! cmp -s "$orig/run.status" "$case_dir/run.status" ||
            ! cmp -s "$orig/run.out" "$case_dir/run.out"; then
            report FAIL "$file" "$args" "program output differs"
            echo "$file [$args]: exit status $(cat "$orig/run.status") vs $(cat "$case_dir/run.status")" >&2
            diff "$orig/run.out" "$case_dir/run.out" >"$case_dir/out.diff"
            detail "$case_dir/out.diff" "output, original (<) and compacted (>)"
            keep "$case_dir" "$base.$k"
            continue
        fi
        report PASS "$file" "$args"
        rm -rf "$case_dir"
    done
done

if [ "$n" -eq 0 ]; then
    echo "prove.sh: no program named ${PROVE_ONLY:-} in $PROGS" >&2
    exit 2
fi

if [ "$skipped" -gt 0 ]; then
    echo "$passed passed, $failed failed, $skipped skipped"
else
    echo "$passed passed, $failed failed"
fi

if [ "$failed" -gt 0 ]; then
    exit 1
fi
# A proof that could not run for want of a compiler is no proof: the run
# counts as skipped, not passed, and fails where the compilers are required.
if [ "$skipped" -gt 0 ]; then
    if [ "${PROVE_REQUIRE_COMPILERS:-0}" = 1 ]; then
        echo "prove.sh: a compiler is missing and PROVE_REQUIRE_COMPILERS=1" >&2
        exit 1
    fi
    exit 77
fi
exit 0
