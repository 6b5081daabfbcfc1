#!/usr/bin/env bash
# Builds the web page into FOLDER/site, installs puppeteer-core from the lock file into FOLDER/e2e, and
# runs the page's tests in headless Chromium and the checks of the site's files: run.sh FOLDER WEBCHECK;
# run.sh FOLDER WEBCHECK bench measures the page's figures instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
webcheck=$2
"$here/../../scripts/webbuild.sh" "$out"
# The packages go to the build folder, never the source tree; they are installed again only when the lock
# file changes.
mkdir -p "$out/e2e"
if ! cmp -s "$here/package-lock.json" "$out/e2e/package-lock.json" || [[ ! -d "$out/e2e/node_modules" ]]; then
    cp "$here/package.json" "$here/package-lock.json" "$out/e2e/"
    (cd "$out/e2e" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
cp "$here/page_test.mjs" "$here/bench.mjs" "$here/../../scripts/webserve.mjs" "$out/e2e/"
export QIM_SITE="$out/site" QIM_WEBCHECK="$webcheck" QIM_CHROMIUM="${QIM_CHROMIUM:-$(command -v chromium)}"
if [[ "${3:-}" == bench ]]; then
    exec node "$out/e2e/bench.mjs"
fi
node --test --test-reporter=spec "$out/e2e/page_test.mjs" "$here/site_test.mjs"
