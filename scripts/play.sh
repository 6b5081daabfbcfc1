#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake -S . -B build -DQIM_BUILD_TESTS=OFF -DQIM_BUILD_BENCH=OFF >/dev/null
cmake --build build -j2 --target qim
exec build/bin/qim
