#!/usr/bin/env bash
# Builds the web page with emscripten into FOLDER/site (default build-web): webbuild.sh [FOLDER]
# It is the top-level project with emscripten as the platform (cmake/emscripten.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}
# Debian's emscripten finds its JavaScript optimiser through Node's global module folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# A folder configured for another source folder (as the page's own project once was, from web/) is
# configured again; what else it holds, such as the page tests' packages, stays.
if [[ -f "$out/CMakeCache.txt" ]] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" "$out/CMakeCache.txt"; then
    rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
if [[ ! -f "$out/CMakeCache.txt" ]]; then
    cmake -S . -B "$out" --toolchain cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$out" -j2 >/dev/null
