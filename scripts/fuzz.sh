#!/usr/bin/env bash
# Runs the puzzle-file loader's fuzzer for about a minute on a copy of its seed corpus and prints how many
# inputs it tried; fails when the fuzzer finds a crash (the crashing input is kept in BUILD_DIR).
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?usage: scripts/fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
fuzzer="$build/tests/fuzz/fuzz_puzzlefile"
if [[ ! -x $fuzzer ]]; then
    echo "fuzz.sh: no fuzzer at $fuzzer; build the target fuzz_puzzlefile first" >&2
    exit 1
fi
corpus="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/corpus"

# The fuzzer adds what it learns to its corpus folder: give it a copy, never the one in the source tree.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$corpus" "$work/corpus"

status=0
"$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")

if ((status != 0)); then
    tail -n 40 "$work/log" >&2
    mkdir -p "$build/fuzz-artifacts"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz.sh: the fuzzer failed (exit $status) after ${executions:-?} executions;" \
        "inputs kept in $build/fuzz-artifacts" >&2
    exit 1
fi
echo "fuzz_puzzlefile: ${executions:-?} executions in $seconds s, no crash"
