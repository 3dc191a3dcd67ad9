#!/usr/bin/env bash
# Assembles the collection: each resources/programs/NAME.txt into NAME.isf by orvane-asm. Its
# contact sheet in the README is made by scripts/make-readme-pictures.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tools=${TOOLS:-$root/build/release/tools}
cd "$root/resources/programs"
for txt in *.txt; do
    "$tools/orvane-asm" "$txt" "${txt%.txt}.isf"
done
