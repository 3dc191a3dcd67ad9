#!/usr/bin/env bash
# One command for the threads and browser figures (bench/threads_bench.mjs): builds build/release's
# benchmarks and tools and build/web when needed; needs tests/web's npm packages (scripts/setup.sh).
# Times depend on the machine's load, which the report prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/build/release/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=ON >/dev/null
fi
cmake --build "$root/build/release" -j "${JOBS:-2}" --target orvane_bench orvane-asm >/dev/null
"$root/scripts/build-web.sh" >/dev/null
node "$root/bench/threads_bench.mjs"
