#!/usr/bin/env bash
# Builds the web playground into build/web (emscripten's em++; packages: scripts/setup.sh):
# build/web/site/ is then the whole page, ready to serve (scripts/serve-web.sh), with the core
# built twice: on one thread, and on threads (build/web/threads) for pages that are isolated.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_WEB:-$root/build/web}
# Debian's emscripten runs its JavaScript optimiser with node, which finds acorn only here.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
if [ ! -f "$build/CMakeCache.txt" ]; then
    emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}"
# The core once more on threads, for cross-origin isolated pages, into the same site/.
if [ ! -f "$build/threads/CMakeCache.txt" ]; then
    emcmake cmake -S "$root" -B "$build/threads" -DCMAKE_BUILD_TYPE=Release -DORVANE_WEB_THREADS=ON \
        -DORVANE_WEB_SITE="$build/site" >/dev/null
fi
cmake --build "$build/threads" -j "${JOBS:-2}" --target orvane_web
