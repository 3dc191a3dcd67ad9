#!/usr/bin/env bash
# One command for the web playground's speed beside the native build (see bench/web_bench.mjs):
#   bench/web_bench.sh        builds build/release's benchmarks and build/web when needed
# Times depend on the machine's load, which the report prints first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$root/build/release/bench/orvane_bench" ]; then
    cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=ON >/dev/null
fi
cmake --build "$root/build/release" -j "${JOBS:-2}" --target orvane_bench >/dev/null
"$root/scripts/build-web.sh" >/dev/null
node "$root/bench/web_bench.mjs"
