#!/usr/bin/env bash
# Builds the web playground into build/web (emscripten's em++; packages: scripts/setup.sh):
# build/web/site/ is then the whole page, ready to serve (scripts/serve-web.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_WEB:-$root/build/web}
# Debian's emscripten runs its JavaScript optimiser with node, which finds acorn only here.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
if [ ! -f "$build/CMakeCache.txt" ]; then
    emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}"
