#!/bin/sh
# Installs puppeteer-core into the test's own folder (once) and runs the page test.
#   run.sh NODE NPM SITE_DIR WORK_DIR DESKTOP_PROGRAM [SCREENSHOT]
set -eu
node=$1 npm=$2 site=$3 work=$4 desktop=$5 shot=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
if ! cmp -s "$here/package.json" "$work/package.json" || [ ! -d "$work/node_modules/puppeteer-core" ]; then
    cp "$here/package.json" "$work/package.json"
    (cd "$work" && "$npm" install --no-package-lock --no-audit --no-fund --loglevel=error > npm.log 2>&1) ||
        { cat "$work/npm.log"; exit 1; }
fi
NODE_PATH="$work/node_modules" exec "$node" "$here/page_test.js" "$site" "$desktop" "$shot"
