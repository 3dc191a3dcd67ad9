#!/usr/bin/env bash
# The collection's contact sheet in the README (docs/collection.png) must be what the current
# tools make of resources/programs/*.isf, byte for byte, and the README's caption must name its
# pictures in their order (the programs themselves are held to their texts, the work budget and the
# checks by the unit test Collection.*).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TOOLS:-$root/build/release/tools}
work=$(mktemp -d /tmp/orvane-collection.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$root/scripts/make-readme-pictures.sh" --sheet-only "$work/collection.png"
if ! cmp -s "$work/collection.png" "$root/docs/collection.png"; then
    echo "stale: docs/collection.png (run scripts/make-readme-pictures.sh)"
    exit 1
fi
# The caption: "row by row: A, B, C, D, E; F, ...", five a row as the sheet lays them out.
export LC_ALL=C
caption="row by row: "
n=0
for txt in "$root"/resources/programs/*.txt; do
    name=$(basename "$txt" .txt)
    if [ $n -gt 0 ]; then
        if [ $((n % 5)) -eq 0 ]; then caption+="; "; else caption+=", "; fi
    fi
    caption+=$name
    n=$((n + 1))
done
if ! grep -qF -- "$caption." "$root/README.md"; then
    echo "stale: the README's caption of the contact sheet; it should read: $caption."
    exit 1
fi
echo "docs/collection.png and its caption are current"
