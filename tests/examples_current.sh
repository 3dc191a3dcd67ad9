#!/usr/bin/env bash
# Every example program and picture under examples/ must be what the current tools make of its
# text: a golden image per operator, and a check that nobody edited an .isf by hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/release/tools}
work=$(mktemp -d /tmp/orvane-examples.XXXXXX)
trap 'rm -rf "$work"' EXIT
stale=0
count=0
for txt in "$root"/examples/*.txt; do
    name=$(basename "$txt" .txt)
    "$tools/orvane-asm" "$txt" "$work/$name.isf"
    "$tools/orvane-gen" --program "$work/$name.isf" --png "$work/$name.png"
    for kind in isf png; do
        if ! cmp -s "$work/$name.$kind" "$root/examples/$name.$kind"; then
            echo "stale: examples/$name.$kind (run examples/build.sh)"
            stale=$((stale + 1))
        fi
    done
    count=$((count + 1))
done
echo "$count examples checked, $stale stale files"
[ "$stale" -eq 0 ]
