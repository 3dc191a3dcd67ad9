#!/usr/bin/env bash
# Builds the trees: build/asan (native tests, sanitizers), build/release (native tools and
# benchmarks), build/mingw (Windows: Orvane.scr, orvane-gen.exe, test helpers, help, installer),
# build/fuzz (the generator's fuzz target, clang) and build/web (the WebAssembly playground,
# scripts/build-web.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j "$jobs"

cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=ON >/dev/null
cmake --build "$root/build/release" -j "$jobs"

# A tree configured with the win32-thread compilers (before the saver used threads) starts afresh.
if [ -f "$root/build/mingw/CMakeCache.txt" ] && ! grep -q 'CMAKE_CXX_COMPILER:.*-posix' "$root/build/mingw/CMakeCache.txt"; then
    rm -rf "$root/build/mingw"
fi
cmake -S "$root" -B "$root/build/mingw" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DORVANE_NATIVE_TOOLS="$root/build/release/tools" \
    -DORVANE_HELP=ON >/dev/null
cmake --build "$root/build/mingw" -j "$jobs"

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON \
    -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF -DORVANE_HELP=OFF >/dev/null
cmake --build "$root/build/fuzz" -j "$jobs" --target generator_fuzz fuzz_seeds

JOBS=$jobs "$root/scripts/build-web.sh"
