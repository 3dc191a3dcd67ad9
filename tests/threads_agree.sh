#!/usr/bin/env bash
# orvane-gen (build/release) makes the same image on 2, 3 and 8 threads as on one: every example
# program and the embedded program, at 256x256, 1024x1024 and an odd size, where the operators
# split their rows as they do for users (the unit tests split every loop on small canvases).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
gen=${ORVANE_GEN:-$root/build/release/tools/orvane-gen}
[ -x "$gen" ] || { echo "no orvane-gen in build/release (scripts/build.sh)"; exit 1; }
differ=0
count=0
refused=0
image() {  # threads, size, program arguments... -> the image's checksum
    local threads=$1 size=$2
    shift 2
    "$gen" "$@" --size "$size" --threads "$threads" --dump-image - | sha256sum
}
for program in embedded "$root"/examples/*.isf; do
    if [ "$program" = embedded ]; then args=(--tick 388 --fullness 60); else args=(--program "$program"); fi
    for size in 256x256 1024x1024 301x207; do
        # A record that this canvas cannot take is refused on any thread count.
        one=$(image 1 "$size" "${args[@]}" 2>/dev/null) || { refused=$((refused + 1)); continue; }
        for threads in 2 3 8; do
            if [ "$(image "$threads" "$size" "${args[@]}")" != "$one" ]; then
                echo "differs: $(basename "$program") at $size on $threads threads"
                differ=$((differ + 1))
            fi
        done
        count=$((count + 1))
    done
done
echo "$count programs and sizes checked on 2, 3 and 8 threads ($refused refused on every count), $differ differ"
[ "$differ" -eq 0 ]
