#!/usr/bin/env bash
# Performance of the Linux hack on Xvfb with Mesa's llvmpipe, beside the Windows saver under Wine.
#   tests/x11/perf_hack.sh [SECONDS] [WIDTHxHEIGHT ...]        (default: 20 s; 1024x768 1920x1080)
# Not a pass/fail test: per screen size it prints the hack's frame rate and CPU time per frame with
# the default frame cap and uncapped (--delay 0), the X server's CPU per frame, the share of the
# hack's CPU that is our own code, in milliseconds per frame, and the Windows saver's figures
# (tests/wine/perf_saver.sh). Our own code: perf samples (with call stacks) of the hack's main
# thread whose nearest caller among our binary and Mesa's libraries is our binary; the C, X and
# kernel code in between counts for whoever called it, and a sample with no such caller counts as
# ours. llvmpipe's rendering threads are all driver. Uses the
# release builds (build/release, build/mingw). Figures depend on the machine's load: say it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ORVANE_ROOT=$(cd "$here/../.." && pwd)
. "$ORVANE_ROOT/tests/lib/e2e.sh"
seconds=${1:-20}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1920x1080)
HACK=${HACK:-$ORVANE_ROOT/build/release/orvane}
[ -x "$HACK" ] || fail "no hack at $HACK"
command -v perf >/dev/null || fail "perf is not installed (Debian package linux-perf)"
tmp=$(mktemp -d /tmp/orvane-perf.XXXXXX)
hack_pid=""
cleanup() {
    if [ -n "$hack_pid" ]; then kill "$hack_pid" 2>/dev/null || true; wait "$hack_pid" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$tmp"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# measure SIZE LABEL ARGS...: one run; prints a line of figures.
measure() {
    local size=$1 label=$2
    shift 2
    export ORVANE_FRAME_LOG=$tmp/frames.txt
    rm -f "$ORVANE_FRAME_LOG"
    "$HACK" --root "$@" >/dev/null 2>&1 &
    hack_pid=$!
    sleep 3  # past the start-up
    local x0 h0 t0 x1 h1 t1
    x0=$(cpu_ticks "$XVFB_PID"); h0=$(cpu_ticks "$hack_pid"); t0=$(date +%s%3N)
    # The main thread (its id is the process's) with call stacks; llvmpipe's threads are the driver's.
    perf record -q -e cpu-clock -F 1000 --call-graph dwarf,16384 -t "$hack_pid" -o "$tmp/perf.data" \
        -- sleep "$seconds" >/dev/null 2>&1 || true
    x1=$(cpu_ticks "$XVFB_PID"); h1=$(cpu_ticks "$hack_pid"); t1=$(date +%s%3N)
    kill -TERM "$hack_pid"
    wait "$hack_pid" || true
    hack_pid=""
    local frames first last swap
    frames=$(awk '$1 == "frames" { print $2 }' "$ORVANE_FRAME_LOG")
    first=$(awk '$1 == "first_frame_ms" { print $2 }' "$ORVANE_FRAME_LOG")
    last=$(awk '$1 == "last_frame_ms" { print $2 }' "$ORVANE_FRAME_LOG")
    swap=$(awk '$1 == "swap_control" { print $2 }' "$ORVANE_FRAME_LOG")
    perf_share "$tmp/perf.data" "$(basename "$HACK")" >"$tmp/share.txt"
    local own drv
    read -r own drv <"$tmp/share.txt"
    awk -v size="$size" -v label="$label" -v f="$frames" -v first="$first" -v last="$last" -v hz="$hz" \
        -v xt=$((x1 - x0)) -v ht=$((h1 - h0)) -v ms=$((t1 - t0)) -v own="$own" -v drv="$drv" -v swap="$swap" 'BEGIN {
            fps = (f - 1) * 1000 / (last - first)
            n = fps * ms / 1000
            printf "%s %s: %.1f frames/s; CPU per frame: hack %.2f ms (main thread: our code %.3f ms, " \
                   "driver %.2f ms), X server %.2f ms; swap control: %s\n",
                size, label, fps, ht / hz * 1000 / n, own / n, drv / n, xt / hz * 1000 / n, swap }'
}

for size in "${sizes[@]}"; do
    start_xvfb "$size"
    measure "$size" "hack, default cap" --speed 70
    measure "$size" "hack, --delay 0" --speed 70 --delay 0
    stop_xvfb
done
if [ -f "${BUILD_WIN:-$ORVANE_ROOT/build/mingw}/Orvane.scr" ]; then
    echo "Windows saver under Wine (uncapped, as it draws whenever no message waits):"
    BUILD_WIN=${BUILD_WIN:-$ORVANE_ROOT/build/mingw} "$ORVANE_ROOT/tests/wine/perf_saver.sh" "$seconds" "${sizes[@]}"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
