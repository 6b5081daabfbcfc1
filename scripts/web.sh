#!/usr/bin/env bash
# Builds the web page and serves it on 127.0.0.1 at the port in QIM_WEB_PORT (default 8080) until stopped.
# The built site is build-web/site/, which any static web server can serve (each text file and the
# WebAssembly has a .br and a .gz copy beside it, for a server that sends those as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
scripts/webbuild.sh build-web
exec node scripts/webserve.mjs build-web/site "${QIM_WEB_PORT:-8080}"
