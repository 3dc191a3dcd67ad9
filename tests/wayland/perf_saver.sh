#!/usr/bin/env bash
# Performance of orvane-wayland on a headless sway (pixman renderer) with Mesa's llvmpipe.
#   tests/wayland/perf_saver.sh [SECONDS] [WIDTHxHEIGHT]      (default: 20 s at 1920x1080)
# Not a pass/fail test: it prints the frame rate, the CPU time per frame of the whole client and
# of the compositor, and our own code's share in milliseconds per frame: perf samples (with call
# stacks) of the client's main thread whose nearest caller among our binary and Mesa's libraries
# is our binary (tests/lib/e2e.sh, perf_share; llvmpipe's rendering threads are all driver). And
# how each frame came to be drawn: after a configure, after the frame callback of the frame
# before, or neither (a pacing fault). Uses the release build. Figures depend on the machine's
# load: say it.
here=$(cd "$(dirname "$0")" && pwd)
SAVER=${SAVER:-$here/../../build/release/orvane-wayland}
. "$here/lib.sh"
seconds=${1:-20}
size=${2:-1920x1080}
command -v perf >/dev/null || fail "perf is not installed (Debian package linux-perf)"
hz=$(getconf CLK_TCK)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
wl_setup "$size"

start_saver --speed 70
wait_lit HEADLESS-1 60
c0=$(cpu_ticks "$SAVER_PID"); s0=$(cpu_ticks "$_compositor_pid"); t0=$(date +%s%3N)
perf record -q -e cpu-clock -F 1000 --call-graph dwarf,16384 -t "$SAVER_PID" -o "$WL_TMP/perf.data" \
    -- sleep "$seconds" >/dev/null 2>&1 || true
c1=$(cpu_ticks "$SAVER_PID"); s1=$(cpu_ticks "$_compositor_pid"); t1=$(date +%s%3N)
kill -TERM "$SAVER_PID"
wait_saver_exit 10
read -r own drv < <(perf_share "$WL_TMP/perf.data" orvane-wayland)
frames=$(frame_log_value frames)
awk -v size="$size" -v f="$frames" -v first="$(frame_log_value first_frame_ms)" -v last="$(frame_log_value last_frame_ms)" \
    -v hz="$hz" -v ct=$((c1 - c0)) -v st=$((s1 - s0)) -v ms=$((t1 - t0)) -v own="$own" -v drv="$drv" 'BEGIN {
        fps = (f - 1) * 1000 / (last - first)
        n = fps * ms / 1000
        printf "%s: %.1f frames/s; CPU per frame: client %.2f ms (main thread: our code %.3f ms, driver %.2f ms), " \
               "compositor %.2f ms\n", size, fps, ct / hz * 1000 / n, own / n, drv / n, st / hz * 1000 / n }'
echo "frames: $frames, $(frame_log_value frames_on_configure) after a configure, $(frame_log_value frames_on_callback)" \
     "after the frame callback of the frame before, $(frame_log_value frames_unprompted) with neither"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
