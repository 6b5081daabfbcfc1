#!/usr/bin/env bash
# Runs one fuzzer for a while (a minute unless told) on a copy of its seed corpus and prints how many inputs
# it tried; fails when the fuzzer finds a crash (the crashing input is kept in BUILD_DIR). The fuzzers:
# fuzz_puzzlefile (the puzzle-file decoder, and the play of every puzzle it accepts; the default) and
# fuzz_settings (the settings reader and writer).
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS] [FUZZER]
set -euo pipefail
build=${1:?usage: scripts/fuzz.sh BUILD_DIR [SECONDS] [FUZZER]}
seconds=${2:-60}
name=${3:-fuzz_puzzlefile}
# Inputs as long as the largest file each reader takes whole: a puzzle file of 64 x 49 cells and 3023 moves
# each way is 30,464 bytes; a settings file's lines are short and its limit far beyond what a fuzzer reaches.
case $name in
fuzz_puzzlefile)
    corpus_folder=corpus
    max_len=30464
    ;;
fuzz_settings)
    corpus_folder=settings-corpus
    max_len=8192
    ;;
*)
    echo "fuzz.sh: no fuzzer named $name" >&2
    exit 2
    ;;
esac
fuzzer="$build/tests/fuzz/$name"
if [[ ! -x $fuzzer ]]; then
    echo "fuzz.sh: no fuzzer at $fuzzer; build the target $name first" >&2
    exit 1
fi
corpus="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/$corpus_folder"

# The fuzzer adds what it learns to its corpus folder: give it a copy, never the one in the source tree.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$corpus" "$work/corpus"

# AddressSanitizer holds freed memory back (256 MB by default) to catch a use after free; one input of ours
# allocates well under 1 MB, so 16 MB catches the same faults while the memory stays in the cache rather
# than being faulted in afresh, which made the settings fuzzer a third slower.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16

status=0
"$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")

if ((status != 0)); then
    tail -n 40 "$work/log" >&2
    mkdir -p "$build/fuzz-artifacts"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz.sh: $name failed (exit $status) after ${executions:-?} executions;" \
        "inputs kept in $build/fuzz-artifacts" >&2
    exit 1
fi
echo "$name: ${executions:-?} executions in $seconds s, no crash"
