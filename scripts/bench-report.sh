#!/usr/bin/env bash
# The speed figures in one table: the embedded program, the compositor's modes and the heavy
# operators at 256 and 1024 squared, each against its plain reference version (tests/reference)
# in the same benchmark program, and against an earlier revision when one is named; then
# orvane-gen's whole-process time and, optionally, the saver's time to its first frame under Wine.
#
#   scripts/bench-report.sh [--before REV] [--saver] [--repetitions N] [--min-time SECONDS]
#
# --before REV   also builds REV's generator (with this tree's benchmarks) and REV's orvane-gen in a
#                scratch directory, and reports both side by side.
# --saver        runs tests/wine/perf_saver.sh on build/mingw (the Windows build must exist).
# --min-time     the least time of each repetition (Google Benchmark's default otherwise); a small
#                one keeps the whole report to a few minutes on a shared machine.
# Builds build/release first unless ORVANE_SKIP_BUILD=1. CPU times are medians of the repetitions,
# which the two revisions run by turns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

before=""
saver=0
repetitions=5
min_time=""
while [ $# -gt 0 ]; do
    case $1 in
        --before) before=$2; shift 2 ;;
        --saver) saver=1; shift ;;
        --repetitions) repetitions=$2; shift 2 ;;
        --min-time) min_time=$2; shift 2 ;;
        *) echo "usage: $0 [--before REV] [--saver] [--repetitions N] [--min-time SECONDS]" >&2; exit 2 ;;
    esac
done
jobs=${JOBS:-2}

build_tree() {  # source dir, build dir
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=ON >/dev/null
    nice cmake --build "$2" -j "$jobs" --target orvane_bench orvane-gen >/dev/null
}
if [ "${ORVANE_SKIP_BUILD:-0}" != 1 ]; then build_tree "$root" "$root/build/release"; fi

scratch=""
cleanup() { [ -z "$scratch" ] || rm -rf "$scratch"; }
trap cleanup EXIT
if [ -n "$before" ]; then
    # This tree's benchmarks and references over the earlier revision's generator and tools.
    scratch=$(mktemp -d /tmp/orvane-before.XXXXXX)
    git archive HEAD | tar -x -C "$scratch"
    rm -rf "$scratch/generator" "$scratch/resources" "$scratch/tools"
    git archive "$before" generator resources tools | tar -x -C "$scratch"
    build_tree "$scratch" "$scratch/build"
fi

filter='^BM_(RunGeneratorEmbedded|CompositeLayer|HsvScale|BulgeTiles|MotionBlur64At30|Sharpen|NoiseWarp|RippleWarp|TwirlTiles|SineWarp|BrushRectangles|Soften|GammaCurve)(_Reference)?/?'
run_once() {  # benchmark program -> "name cpu_ms" lines, one run of each benchmark
    "$1" --benchmark_filter="$filter" ${min_time:+--benchmark_min_time=$min_time} --benchmark_format=csv 2>/dev/null |
        awk -F, '
        $1 ~ /^"?BM_/ {
            name = $1; gsub(/"/, "", name)
            unit = $5; gsub(/"/, "", unit)
            t = $4 + 0; if (unit == "us") t /= 1000; else if (unit == "ns") t /= 1e6; else if (unit == "s") t *= 1000
            printf "%s %.4f\n", name, t }'
}
median() {  # "name value" lines -> one "name median" line per name
    sort -k1,1 -k2,2g | awk '
        function flush() { if (n) printf "%s %.4f\n", name, n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2; n = 0 }
        $1 != name { flush(); name = $1 }
        { v[++n] = $2 }
        END { flush() }'
}
after_file=$(mktemp)
before_file=$(mktemp)
# The timed runs write their image here, never to a device: an earlier revision's tools (--before)
# may replace what they are told to write. On a memory file system where there is one: the flush of
# the safe replace would otherwise time the disk rather than the program.
image_file=$( (mktemp -p /dev/shm 2>/dev/null) || mktemp)
after_runs=$(mktemp)
before_runs=$(mktemp)
trap 'cleanup; rm -f "$after_file" "$before_file" "$image_file" "$after_runs" "$before_runs"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# The two programs take turns, one run of every benchmark each, so that a busy spell of a shared
# host falls on both alike; the medians of the runs are reported.
for _ in $(seq "$repetitions"); do
    run_once "$root/build/release/bench/orvane_bench" >> "$after_runs"
    if [ -n "$before" ]; then run_once "$scratch/build/bench/orvane_bench" >> "$before_runs"; fi
done
# Medians in the benchmarks' own order (that of the first run).
in_order() { median < "$1" | awk 'NR == FNR { m[$1] = $2; next } ($1 in m) && !seen[$1]++ { print $1, m[$1] }' - "$1"; }
in_order "$after_runs" > "$after_file"
in_order "$before_runs" > "$before_file"

echo
printf '%-34s %12s %12s %8s %14s %8s\n' "benchmark (CPU ms, median)" "before" "now" "x" "reference" "x ref"
awk -v hasBefore="$([ -n "$before" ] && echo 1 || echo 0)" '
    FILENAME == ARGV[1] { prior[$1] = $2; next }  # (FNR == NR would take an empty first file for the second)
    { now[$1] = $2; order[++n] = $1 }
    END {
        for (i = 1; i <= n; ++i) {
            name = order[i]
            if (name ~ /_Reference/) continue
            ref = name; sub(/^BM_[A-Za-z0-9]+/, "&_Reference", ref)
            b = (hasBefore && (name in prior)) ? sprintf("%12.3f", prior[name]) : sprintf("%12s", "-")
            bx = (hasBefore && (name in prior)) ? sprintf("%8.2f", prior[name] / now[name]) : sprintf("%8s", "-")
            r = (ref in now) ? sprintf("%14.3f", now[ref]) : sprintf("%14s", "-")
            rx = (ref in now) ? sprintf("%8.2f", now[ref] / now[name]) : sprintf("%8s", "-")
            printf "%-34s %s %12.3f %s %s %s\n", substr(name, 4), b, now[name], bx, r, rx
        }
    }' "$before_file" "$after_file"

# orvane-gen for the embedded program, the whole process.
time_process() {  # program -> "mean min" in ms
    if command -v hyperfine >/dev/null; then
        hyperfine -N --warmup 10 --runs 100 --export-json /dev/stdout "$1 --tick 388 --dump-image $image_file" 2>/dev/null |
            awk '/"mean"/ { gsub(/[,]/, ""); mean = $2 } /"min"/ { gsub(/[,]/, ""); min = $2 } END { printf "%.2f %.2f\n", mean * 1000, min * 1000 }'
    else
        # The shell's own clock (microseconds): a date process a reading would add its start-up.
        local best=999999 total=0 n=50 start end t
        for _ in $(seq $n); do
            start=$EPOCHREALTIME; "$1" --tick 388 --dump-image "$image_file"; end=$EPOCHREALTIME
            t=$((10#${end//[.,]/} - 10#${start//[.,]/})); total=$((total + t)); [ $t -lt $best ] && best=$t
        done
        awk -v total=$total -v n=$n -v best=$best 'BEGIN { printf "%.2f %.2f\n", total / n / 1000, best / 1000 }'
    fi
}
echo
read -r mean min < <(time_process "$root/build/release/tools/orvane-gen")
printf 'orvane-gen, embedded program, whole process: mean %s ms, fastest %s ms\n' "$mean" "$min"
if [ -n "$before" ]; then
    read -r mean min < <(time_process "$scratch/build/tools/orvane-gen")
    printf 'orvane-gen at %s:                          mean %s ms, fastest %s ms\n' "$before" "$mean" "$min"
fi

if [ "$saver" = 1 ]; then
    echo
    BUILD_WIN="$root/build/mingw" bash "$root/tests/wine/perf_saver.sh" 10 1024x768
fi
