#!/usr/bin/env bash
# Rebuilds the example programs and their pictures: each examples/NAME.txt is assembled into
# NAME.isf by orvane-asm and rendered into NAME.png by orvane-gen (256 x 256, wrapping edges).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/release/tools}
cd "$root/examples"
for txt in *.txt; do
    name=${txt%.txt}
    "$tools/orvane-asm" "$txt" "$name.isf"
    "$tools/orvane-gen" --program "$name.isf" --png "$name.png"
done
