#!/usr/bin/env bash
# Frame rate, CPU time per frame and time to the first frame of the saver under Wine on Xvfb.
#   BUILD_WIN=build/mingw tests/wine/perf_saver.sh [SECONDS] [WIDTHxHEIGHT ...]
# Not a pass/fail test: it prints one line of figures per screen size. The saver's own frame log
# (ORVANE_FRAME_LOG) gives frames and the start-up times; CPU times of the saver's process, the X
# server and wineserver come from /proc over the steady part of the run.
set -euo pipefail
seconds=${1:-20}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1920x1080)
here=$(cd "$(dirname "$0")" && pwd)
for size in "${sizes[@]}"; do
    (
        . "$here/lib.sh"
        wine_setup "$size"
        reg_settings
        xdotool mousemove 10 10
        launch_ms=$(date +%s%3N)
        start_saver /s
        wait_window 60
        pid=""
        for _ in $(seq 50); do pid=$(saver_linux_pid); [ -n "$pid" ] && break; sleep 0.1; done
        [ -n "$pid" ] || fail "no saver process"
        server=$(prefix_pid 'wineserver[0-9]* -p0$')
        [ -n "$server" ] || fail "no wineserver"
        sleep 3  # past the start-up
        x_before=$(cpu_ticks "$_xvfb_pid"); s_before=$(cpu_ticks "$pid"); w_before=$(cpu_ticks ""$server"")
        t_before=$(date +%s%3N)
        sleep "$seconds"
        x_after=$(cpu_ticks "$_xvfb_pid"); s_after=$(cpu_ticks "$pid"); w_after=$(cpu_ticks ""$server"")
        t_after=$(date +%s%3N)
        xdotool key x
        wait_exit 30
        frames=$(frame_log_value frames)
        first=$(frame_log_value first_frame_ms)
        last=$(frame_log_value last_frame_ms)
        start=$(frame_log_value start_ms)
        cpu=$(frame_log_value cpu_us_after_first_frame)
        hz=$(getconf CLK_TCK)
        awk -v size="$size" -v f="$frames" -v first="$first" -v last="$last" -v start="$start" -v launch="$launch_ms" \
            -v cpu="$cpu" -v xt=$((x_after - x_before)) -v st=$((s_after - s_before)) -v wt=$((w_after - w_before)) \
            -v hz="$hz" -v ms=$((t_after - t_before)) 'BEGIN {
                fps = (f - 1) * 1000 / (last - first)
                printf "%s: %.1f frames/s; CPU per frame: saver %.1f ms (its own count %.1f ms), " \
                       "X server %.1f ms, wineserver %.1f ms; first frame %.2f s after launch " \
                       "(%.2f s after the program started)\n",
                    size, fps, st / hz * 1000 / (fps * ms / 1000), cpu / 1000 / f,
                    xt / hz * 1000 / (fps * ms / 1000), wt / hz * 1000 / (fps * ms / 1000),
                    (first - launch) / 1000, (first - start) / 1000 }'
    )
done
