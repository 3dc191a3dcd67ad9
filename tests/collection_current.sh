#!/usr/bin/env bash
# The collection's contact sheet in the README (docs/collection.png) must be what the current
# tools make of resources/programs/*.isf, byte for byte (the programs themselves are held to their
# texts, the work budget and the checks by the unit test Collection.*).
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
echo "docs/collection.png is current"
