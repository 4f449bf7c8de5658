#!/usr/bin/env bash
# Screenshots of every hand-made level at four moments of one scripted run (a tap
# at frame 60, no jumps): the aim, the run, the death view and the result panel.
# Writes docs/screenshots/levels/levelN-{aim,run,death,result}.png.
# Usage: tools/level_screenshots.sh [lifespan binary] [out dir]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/app/lifespan}
out=${2:-docs/screenshots/levels}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
for level in 1 2 3 4 5; do
    # The frame of the death (one physics step a frame at 0.02 s).
    death=$("$bin" --headless --level "$level" --taps 60 --frame-time 0.02 --frames 2500 --trace --seed 3 \
        --data-dir "$work/trace$level" 2>/dev/null | sed -n 's/^death step=\([0-9]*\).*/\1/p' | head -1)
    [ -n "$death" ] || { echo "level $level: no death in 2500 frames"; exit 1; }
    aim=30 run=$((death - 120)) dead=$((death + 60)) result=$((death + 170))
    "$bin" --level "$level" --taps 60 --frame-time 0.02 --seed 3 --frames "$result" --data-dir "$work/shots$level" \
        --screenshot "$work/l$level.png" --screenshot-frames "$aim,$run,$dead,$result" >/dev/null 2>&1
    mv "$work/l$level-$aim.png" "$out/level$level-aim.png"
    mv "$work/l$level-$run.png" "$out/level$level-run.png"
    mv "$work/l$level-$dead.png" "$out/level$level-death.png"
    mv "$work/l$level-$result.png" "$out/level$level-result.png"
    echo "level $level: death at frame $death"
done
