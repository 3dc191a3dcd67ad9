#!/usr/bin/env bash
# Soaks the scene cycle: 1000 scenes (or SCENES) of the embedded program natively under ASan and
# LeakSanitizer with the heap checked flat, then the Windows saver under Wine for 600 seconds (or
# SECONDS) with ShowTime 0 and its handles and memory checked flat. Not part of every CI run.
#   usage: scripts/soak.sh [SCENES [SECONDS]]      (ORVANE_SKIP_BUILD=1 reuses build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scenes=${1:-1000}
seconds=${2:-600}
if [ "${ORVANE_SKIP_BUILD:-0}" != 1 ]; then
    cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF >/dev/null
    cmake --build "$root/build/asan" -j "${JOBS:-2}" --target scene_soak
    "$root/scripts/build.sh"
fi
echo "=== native: $scenes scenes under ASan and LeakSanitizer"
# A small quarantine, so that the resident size shows the heap rather than freed blocks kept back.
ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8 "$root/build/asan/tests/scene_soak" "$scenes"
echo "=== Wine: the saver for $seconds s with ShowTime 0"
BUILD_WIN=$root/build/mingw "$root/tests/wine/soak_saver.sh" "$seconds"
