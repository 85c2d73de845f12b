#!/bin/sh
# The program as `cmake --install` lays it out: installed into a folder of this test's own, it
# plays from the data files installed beside it, and MODEDASH_ASSETS still points elsewhere.
#   installed_program_test.sh CMAKE BUILD_DIR WORK_DIR SOURCE_ASSETS
set -u
cmake=$1
build=$2
work=$3
source_assets=$4

fail() {
    echo "installed program: $*"
    for log in "$work"/*.txt; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.txt" 2>&1 || fail "cmake --install failed"
program="$work/prefix/bin/modedash"
assets="$work/prefix/share/modedash/assets"
[ -x "$program" ] || fail "no $program"
[ -f "$assets/levels.json" ] && [ -f "$assets/tuning.json" ] && [ -d "$assets/animation" ] ||
    fail "the data files are not in $assets"

unset MODEDASH_ASSETS
"$program" --headless --frames 2 --data-dir "$work/data" 2> "$work/run.txt" || fail "the installed program did not run"

# The installed level table is the one read: damaged, it is named in the one-line error.
printf 'not json' > "$assets/levels.json"
"$program" --headless --frames 2 --data-dir "$work/data" 2> "$work/damaged.txt"
code=$?
[ "$code" -eq 1 ] || fail "a damaged installed level table gave exit code $code"
grep -q "$assets/levels.json" "$work/damaged.txt" || fail "the error does not name $assets/levels.json"

# Another assets folder, named by MODEDASH_ASSETS, comes first.
MODEDASH_ASSETS="$source_assets" "$program" --headless --frames 2 --data-dir "$work/data" 2> "$work/other.txt" ||
    fail "MODEDASH_ASSETS was not used"
rm -rf "$work"
echo "installed program: ok"
