#!/usr/bin/env bash
# Frame times of the game in a real window: the built-in player plays for
# 30 s (1800 frames at the 60 fps cap) in a 720 x 1280 window on a virtual X
# display (Xvfb, so OpenGL is Mesa's software rasteriser llvmpipe), and the
# program prints mean, p99 and max of each part of a frame.
#
#   bench/window_frame_times.sh [path/to/lifespan] [seconds]
#
# "engine" is the engine's own CPU work per frame (the step without the
# render backend's calls), "swap" is where llvmpipe finishes drawing the
# frame, "busy" is the whole frame without the pacing wait, "frame" the
# frame period (16.7 ms holds 60 fps).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/release/app/lifespan}
seconds=${2:-30}
if [ ! -x "$bin" ]; then
    echo "window_frame_times: no lifespan binary at $bin (build first, or pass its path)" >&2
    exit 2
fi
if ! command -v xvfb-run >/dev/null; then
    echo "window_frame_times: xvfb-run is not installed (apt-get install xvfb)" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=$((seconds * 60))
# A fixed seed and a fresh data folder: every run of the script plays the same game.
xvfb-run -a -s "-screen 0 1280x1400x24" \
    "$bin" --autoplay 100000 --frames "$frames" --seed 7 --frame-stats \
    --data-dir "$work/data" --log-file "$work/log.txt" >"$work/out.txt" 2>"$work/err.txt" || {
    echo "window_frame_times: the run failed:" >&2
    tail -n 20 "$work/err.txt" >&2
    exit 1
}
grep -hE "window '|OpenGL:|vsync|look:" "$work/log.txt" | sed -E 's/^\[[^]]*\] \[[a-z]+\] /# /'
runs=$(grep -c '^run=' "$work/out.txt" || true)
echo "# $frames frames requested; the built-in player finished $runs runs"
grep -E '^frame-stats:|^lifespan: [0-9]+ frames' "$work/out.txt"
