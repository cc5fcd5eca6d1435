#!/usr/bin/env bash
# What the window costs: the share of one core taken by the window's thread (scaling and presenting) and
# by the X server, while the show plays an effect, for each look and window size. The show's own drawing
# (its thread) is not counted. Runs under Xvfb, without sound.
#
#   bench/window_cost.sh [BUILD] [SECONDS]
#
# BUILD is the build folder (default build), SECONDS the time measured per case (default 10).
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
program=$build/src/korvex
[[ -x $program ]] || { echo "window_cost: no program at $program (build first)" >&2; exit 1; }
tick=$(getconf CLK_TCK)

# utime + stime of a process's or thread's stat file, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }

# measure LOOK WIDTHxHEIGHT ORDER: one line of the table.
measure() {
    local look=$1 size=$2 order=$3
    local width=${size%x*} height=${size#*x}
    # A screen a ninth larger than the window: the window opens at the largest whole multiple of 320x240
    # that fits 90% of the screen, which is then exactly WIDTHxHEIGHT.
    local screen="$((width * 10 / 9 + 8))x$((height * 10 / 9 + 8))x24"
    local numberFile display
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
    local server=$!
    for _ in $(seq 50); do [[ -s $numberFile ]] && break; sleep 0.1; done
    display=$(head -1 "$numberFile")
    rm -f "$numberFile"
    DISPLAY=:$display "$program" --no-setup --no-sound --quick-load --start "$order" --scale "$look" \
        --data "$build/data" >/dev/null 2>&1 &
    local show=$!
    sleep 3  # the loading screen without its pauses, and the effect under way
    local window0 server0 window1 server1
    window0=$(cpu_ticks /proc/$show/task/$show/stat)
    server0=$(cpu_ticks /proc/$server/stat)
    sleep "$seconds"
    window1=$(cpu_ticks /proc/$show/task/$show/stat)
    server1=$(cpu_ticks /proc/$server/stat)
    kill "$show" "$server" 2>/dev/null || true
    wait "$show" "$server" 2>/dev/null || true
    awk -v w=$((window1 - window0)) -v x=$((server1 - server0)) -v t="$tick" -v s="$seconds" \
        -v look="$look" -v size="$size" -v order="$order" \
        'BEGIN { printf "%-8s %-9s %5s %9.1f%% %9.1f%% %9.1f%%\n", look, size, order,
                 100 * w / t / s, 100 * x / t / s, 100 * (w + x) / t / s }'
}

printf "%-8s %-9s %5s %10s %10s %10s\n" look window order "window" "X server" "both"
for size in 640x480 1280x960; do
    for look in sharp crt; do
        measure "$look" "$size" 12  # the landscape, 320x200
        measure "$look" "$size" 6   # the blob field, 256x480
    done
done
