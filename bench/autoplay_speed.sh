#!/bin/sh
# Headless autoplay speed: REPEATS runs of `lifespan --headless --autoplay 10`
# on one pinned core, with the settings store on tmpfs and on disk; prints
# each run's "summary" speed-up (simulated seconds / wall seconds) and the
# median of each set.
#   bench/autoplay_speed.sh [BUILD_DIR] [CORE] [REPEATS] [DISK_DIR]
# The disk store keeps every durability step of the store (WAL, synchronous=FULL,
# one commit per write). DISK_DIR must be on a real disk (default: $HOME).
set -eu
build=${1:-build/release}
core=${2:-9}
repeats=${3:-5}
disk=${4:-$HOME}
bin="$build/app/lifespan"
[ -x "$bin" ] || { echo "no $bin (build the release preset first)" >&2; exit 1; }
run_set() {
    label=$1 base=$2
    speeds=""
    i=0
    while [ "$i" -lt "$repeats" ]; do
        dir=$(mktemp -d "$base/lifespan-autoplay.XXXXXX")
        line=$(taskset -c "$core" "$bin" --headless --autoplay 10 --seed 7 --data-dir "$dir" | grep '^summary')
        rm -rf "$dir"
        s=$(echo "$line" | sed 's/.*speedup=\([0-9.]*\).*/\1/')
        echo "$label run $i: $line"
        speeds="$speeds $s"
        i=$((i + 1))
    done
    med=$(echo "$speeds" | tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
    echo "$label median speedup: ${med}x real time"
}
run_set tmpfs /dev/shm
run_set disk "$disk"
