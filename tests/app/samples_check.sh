#!/usr/bin/env bash
# Every sample scene under scenes/samples/ opens in the real program with
# --scene samples/NAME and runs 600 headless frames without a warning or error.
set -euo pipefail
bin=$1
resources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=0
for scene in "$resources"/scenes/samples/*.json; do
  name=$(basename "$scene" .json)
  if ! "$bin" --headless --scene "samples/$name" --frames 600 --data-dir "$work/data" > "$work/out" 2>&1; then
    echo "samples/$name: the run failed"; cat "$work/out"; exit 1
  fi
  if grep -Eiq '\[(warning|error|critical)\]' "$work/out"; then
    echo "samples/$name: warnings or errors"; cat "$work/out"; exit 1
  fi
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "no sample scenes found"; exit 1; }
echo "samples: $count scenes, 600 headless frames each, no warning"
