#!/bin/sh
# The browser build's program under node races as the desktop program does: both run the same
# headless autopilot race and must print the same race line.
#   race_lines_test.sh NODE PROGRAM_JS DESKTOP_PROGRAM LEVEL SEED
set -u
node=$1 program=$2 desktop=$3 level=$4 seed=$5
if [ ! -x "$desktop" ]; then
    echo "no desktop program at $desktop: build it first (cmake --build --preset dev) or set MODEDASH_DESKTOP_PROGRAM"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
set -- --headless --autoplay=right --level "$level" --seed "$seed" --races 1
"$desktop" "$@" --data-dir "$work/desktop" > "$work/desktop.txt" 2> "$work/desktop.log" || {
    echo "the desktop program failed:"; cat "$work/desktop.log"; exit 1; }
(cd "$(dirname "$program")" && "$node" --no-experimental-fetch "$program" "$@" --data-dir /tmp/data) \
    > "$work/web.txt" 2> "$work/web.log" || { echo "the browser build failed under node:"; cat "$work/web.log"; exit 1; }
grep '^race ' "$work/desktop.txt" > "$work/desktop-races.txt"
grep '^race ' "$work/web.txt" > "$work/web-races.txt"
if [ ! -s "$work/desktop-races.txt" ]; then
    echo "the desktop program printed no race line"; exit 1
fi
if ! cmp -s "$work/desktop-races.txt" "$work/web-races.txt"; then
    echo "race lines differ (desktop, then browser build):"
    cat "$work/desktop-races.txt" "$work/web-races.txt"
    exit 1
fi
cat "$work/web-races.txt"
