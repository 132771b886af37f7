#!/usr/bin/env bash
# run_fuzz.sh SECONDS [LIBFUZZER OPTION]...
#
# Builds the libFuzzer targets with clang (cmake option PAKTO_FUZZ): fuzz_pakto
# for small inputs (sources of up to 8 KiB, some hundreds to thousands of
# runs a second) and fuzz_pakto_large, the same checks on sources of
# megabytes (made by "**N"), a run or two a second. It runs fuzz_pakto_large
# once on each of the large inputs (tests/fuzz/large), then fuzzes for
# SECONDS seconds in all: five sixths of them fuzz_pakto, starting from a
# copy of the seeds (tests/fuzz/seeds) and of every input found before
# (tests/fuzz/found) in a temporary corpus, so the tree is never written
# to; the last sixth fuzz_pakto_large, from the seeds, the seeds a hundred
# times over, and the large inputs.
# libFuzzer runs every one of them before it mutates anything, so an old
# fault that comes back fails at once. The dictionary tests/fuzz/pakto.dict
# hands the mutations pieces of options and of source.
#
# Fails (exit status 1) on a crash, a sanitizer report (AddressSanitizer,
# UndefinedBehaviorSanitizer), a violated output property (see
# fuzz_pakto.cpp), an input that runs longer than 10 seconds (60 for a large
# input), a leak, or a process over 2048 MB. The input that failed is kept
# in the artifact directory and the report is printed. Exit status 0 when
# nothing was found; 77 when clang or libFuzzer is missing (nothing was
# run); 2 on a usage error. The number of executions run is printed at the
# end, for each target.
#
# Environment:
#   FUZZ_BUILD_DIR  build directory (default: build-fuzz in the source tree)
#   FUZZ_CXX        C++ compiler (default: clang++)
#   FUZZ_ARTIFACTS  where a failing input is written (default: artifacts in
#                   the build directory)
#   FUZZ_KEEP_LOG   stem of the files the libFuzzer logs are copied to:
#                   STEM.fuzz_pakto, STEM.fuzz_pakto_large, and STEM.large
#                   for the run of the large inputs
# Further arguments go to libFuzzer as they are (for example -seed=1).

set -u

usage() {
    echo "usage: $0 SECONDS [LIBFUZZER OPTION]..." >&2
    exit 2
}

[ $# -ge 1 ] || usage
case $1 in
    '' | *[!0-9]*) usage ;;
esac
seconds=$1
shift
[ "$seconds" -ge 1 ] || usage

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cxx=${FUZZ_CXX:-clang++}
artifacts=${FUZZ_ARTIFACTS:-$build/artifacts}

work=$(mktemp -d "${TMPDIR:-/tmp}/pakto-fuzz.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# clang and its libFuzzer runtime: link a trivial target the way fuzz_pakto
# is linked.
if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "run_fuzz.sh: SKIPPED: $cxx not found (install clang and the" \
         "clang runtime libraries with libFuzzer)" >&2
    exit 77
fi
cat >"$work/probe.cpp" <<'EOF'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, std::size_t) { return 0; }
EOF
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$work/probe.cpp" \
        -o "$work/probe" >"$work/probe.log" 2>&1; then
    echo "run_fuzz.sh: SKIPPED: $cxx cannot build a libFuzzer target" \
         "with -fsanitize=fuzzer,address,undefined:" >&2
    sed 's/^/  /' "$work/probe.log" >&2
    exit 77
fi

# Two runs of this script may share the build directory: the configure and
# build steps hold a lock on it, so one waits for the other instead of both
# writing the same files. The binary is copied into this run's work
# directory, so a later build cannot change it while this run fuzzes.
echo "run_fuzz.sh: building fuzz_pakto and fuzz_pakto_large in $build"
mkdir -p "$build"
if ! (
        command -v flock >/dev/null 2>&1 && { exec 9>"$build/.build-lock"; flock 9; }
        cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKTO_FUZZ=ON \
            -DBUILD_TESTING=OFF &&
        cmake --build "$build" --target fuzz_pakto fuzz_pakto_large -j &&
        cp "$build/fuzz_pakto" "$build/fuzz_pakto_large" "$work/"
    ) >"$work/build.log" 2>&1
then
    cat "$work/build.log" >&2
    echo "run_fuzz.sh: FAILED: the fuzz target does not build" >&2
    exit 1
fi

# Everything a report may say: a sanitizer, libFuzzer, or a property.
report_pattern='ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|property violated|SUMMARY: '

# Prints the report in log $1, from its first line to the end.
print_report() {
    first=$(grep -n -m 1 -E '==[0-9]+==|runtime error:|property violated|ALARM|deadly signal|out-of-memory|ERROR: libFuzzer' "$1" | cut -d: -f1)
    if [ -n "$first" ]; then
        tail -n "+$first" "$1" >&2
    else
        tail -n 60 "$1" >&2
    fi
}

export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:abort_on_error=0:allocator_may_return_null=0
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1

mkdir -p "$artifacts"
# What every run of the target shares: the memory limit, standard error
# closed off (see below), any fault exiting with status 1, and where a
# failing input is kept.
run_flags=(-rss_limit_mb=2048 -close_fd_mask=2 -error_exitcode=1 -timeout_exitcode=1
           -artifact_prefix="$artifacts/")
large=()
for f in "$here"/large/*; do
    [ -f "$f" ] && large+=("$f")
done
if [ ${#large[@]} -gt 0 ]; then
    echo "run_fuzz.sh: running the ${#large[@]} large inputs once"
    # Inputs given as files are run once each, as they are.
    "$work/fuzz_pakto_large" -timeout=60 "${run_flags[@]}" "${large[@]}" >"$work/large.log" 2>&1
    status=$?
    [ -n "${FUZZ_KEEP_LOG:-}" ] && cp "$work/large.log" "$FUZZ_KEEP_LOG.large"
    if [ "$status" -ne 0 ] || grep -q -E "$report_pattern" "$work/large.log"; then
        print_report "$work/large.log"
        echo "run_fuzz.sh: FAILED on a large input (libFuzzer exit status $status);" \
             "the failing input is in $artifacts/" >&2
        exit 1
    fi
fi

corpus=$work/corpus
mkdir -p "$corpus"
cp "$here"/seeds/* "$corpus"/
if [ -d "$here/found" ]; then
    for f in "$here"/found/*; do
        [ -f "$f" ] && cp "$f" "$corpus/found-$(basename "$f")"
    done
fi
# The large target starts from the seeds, each also a hundred times over
# ("**100": tens of KiB, several streams of which pass the output block),
# and the large inputs.
large_corpus=$work/large-corpus
mkdir -p "$large_corpus"
cp "$here"/seeds/* "$large_corpus"/
for f in "$here"/seeds/*; do
    { printf '**100 '; cat "$f"; } >"$large_corpus/times-100-$(basename "$f")"
done
for f in "${large[@]}"; do cp "$f" "$large_corpus/large-$(basename "$f")"; done
large_seconds=$((seconds / 6))
[ "$large_seconds" -ge 1 ] || large_seconds=1
small_seconds=$((seconds - large_seconds))
[ "$small_seconds" -ge 1 ] || small_seconds=1

# fuzz TARGET SECONDS TIMEOUT CORPUS LOG [OPTION]...: one bounded fuzz run.
# The target's own messages (usage text, diagnostics) go to standard error
# and are closed off with -close_fd_mask=2; libFuzzer keeps a copy of the
# stream for its log and for the sanitizer reports. Any fault, a timeout
# included, exits with status 1 (libFuzzer's default would be 77 or 70).
# Prints what it found; fails when it found anything.
fuzz() {
    local target=$1 time=$2 timeout=$3 dir=$4 log=$5
    shift 5
    echo "run_fuzz.sh: fuzzing $target for $time s from $(ls "$dir" | wc -l) inputs"
    "$work/$target" \
        -max_total_time="$time" \
        -timeout="$timeout" \
        -max_len=8192 \
        -dict="$here/pakto.dict" \
        -detect_leaks=1 \
        -print_final_stats=1 \
        "${run_flags[@]}" \
        "$@" \
        "$dir" >"$log" 2>&1
    local status=$?
    [ -n "${FUZZ_KEEP_LOG:-}" ] && cp "$log" "$FUZZ_KEEP_LOG.$target"

    local executions rate added coverage
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -n 1)
    coverage=$(grep -o -E 'cov: [0-9]+' "$log" | tail -n 1)
    if [ "$status" -ne 0 ] || grep -q -E "$report_pattern" "$log"; then
        print_report "$log"
        echo "run_fuzz.sh: FAILED: $target (libFuzzer exit status $status)" \
             "after ${executions:-an unknown number of} executions;" \
             "the failing input is in $artifacts/" >&2
        return 1
    fi
    if [ -z "$executions" ]; then
        tail -n 20 "$log" >&2
        echo "run_fuzz.sh: FAILED: no final statistics in the libFuzzer log of $target" >&2
        return 1
    fi
    echo "run_fuzz.sh: $target passed: $executions executions in $time s" \
         "(${rate:-?}/s), ${coverage:-cov: ?}, $added new inputs, nothing found"
}

fuzz fuzz_pakto "$small_seconds" 10 "$corpus" "$work/fuzz.log" "$@" || exit 1
fuzz fuzz_pakto_large "$large_seconds" 60 "$large_corpus" "$work/fuzz-large.log" "$@" || exit 1
echo "run_fuzz.sh: passed, nothing found"
exit 0
