#!/usr/bin/env bash
# Fuzzes the generator with libFuzzer for SECONDS (default 600): programs on canvases of many
# sizes, wrap on and off, patched or not, checked and budgeted as the tools do, under ASan and
# UBSan. Builds build/fuzz with clang; seeds from the embedded program, examples/ and
# tests/fuzz/regressions/; the corpus grows in build/fuzz/corpus across runs.
# An input slower than the per-input limit fails like a crash: the work budget should have refused
# it. A program at the budget takes about half a second in a release build and up to forty times
# that under the sanitizers and coverage here, so the limit is a minute: it catches any estimate
# that is short by a factor of three or more (the records the budget exists for run for hours).
# Findings land in build/fuzz/findings/; each should become a file in tests/fuzz/regressions/.
#   usage: scripts/fuzz.sh [SECONDS]      (env: FUZZ_TIMEOUT per-input seconds, default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=$root/build/fuzz
fuzzer=$build/tests/fuzz/generator_fuzz

if [ "${ORVANE_SKIP_BUILD:-0}" != 1 ] || [ ! -x "$fuzzer" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON \
        -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF -DORVANE_HELP=OFF >/dev/null
    cmake --build "$build" -j "${JOBS:-2}" --target generator_fuzz fuzz_seeds
fi

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/findings"
"$build/tests/fuzz/fuzz_seeds" "$seeds" "$build/generator.dict" "$root"/examples/*.isf
find "$root/tests/fuzz/regressions" -type f ! -name README.md -exec cp {} "$seeds/" \;

# New inputs go to the first folder (corpus); seeds are read only.
nice -n 19 "$fuzzer" "$build/corpus" "$seeds" -dict="$build/generator.dict" -max_total_time="$seconds" \
    -timeout="${FUZZ_TIMEOUT:-60}" -rss_limit_mb=2048 -max_len=16384 -artifact_prefix="$build/findings/" \
    -print_final_stats=1
