#!/usr/bin/env bash
# A run that is killed (a crash, an out-of-memory kill) keeps its log file: the
# file is flushed within a second, so the lines written before the kill are in it.
set -euo pipefail
bin=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# The splash hands over to the title screen, which then waits for a tap: the run goes on until killed.
"$bin" --headless --frames 100000000 --data-dir "$work/data" --log-file "$work/log" 2>/dev/null &
pid=$!
for _ in $(seq 1 100); do
    grep -q 'LogoSplash' "$work/log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { echo "the run ended on its own"; exit 1; }
    sleep 0.1
done
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
grep -q 'LogoSplash' "$work/log" || { echo "the killed run left no splash line in its log file"; cat "$work/log" 2>/dev/null; exit 1; }
echo "log: the killed run's lines are in its file"
