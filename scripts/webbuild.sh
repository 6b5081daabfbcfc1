#!/usr/bin/env bash
# Builds the web page with emscripten into FOLDER/site (default build-web): webbuild.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}
# Debian's emscripten finds its JavaScript optimiser through Node's global module folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [[ ! -f "$out/CMakeCache.txt" ]]; then
    emcmake cmake -S web -B "$out" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$out" -j2 >/dev/null
