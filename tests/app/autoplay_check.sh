#!/usr/bin/env bash
# The built-in player: N runs print N run lines and a summary; the same seed
# prints the same lines; a second invocation on the same data folder goes on
# from the stored level and points.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --autoplay 3 --seed 5 --data-dir "$work/a" 2>/dev/null > "$work/out1"
"$bin" --headless --autoplay 3 --seed 5 --data-dir "$work/b" 2>/dev/null > "$work/out2"
grep -c '^run=' "$work/out1" | grep -qx 3 || { echo "expected 3 run lines"; cat "$work/out1"; exit 1; }
grep -q '^summary runs=3 ' "$work/out1" || { echo "no summary line"; cat "$work/out1"; exit 1; }
diff <(grep '^run=' "$work/out1") <(grep '^run=' "$work/out2") || { echo "same seed, different runs"; exit 1; }
"$bin" --headless --autoplay 1 --seed 5 --data-dir "$work/a" 2>/dev/null > "$work/out3"
grep -q '^run=1 level=4 ' "$work/out3" || { echo "the second invocation did not go on at level 4"; cat "$work/out3"; exit 1; }
# Each press of next leaves a checked copy of the store beside it.
test -s "$work/a/prefs.sqlite.backup" || { echo "no backup of the store after the runs"; ls -la "$work/a"; exit 1; }
echo "autoplay: 3 runs, deterministic, progress kept"
