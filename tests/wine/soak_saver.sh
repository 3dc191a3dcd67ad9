#!/usr/bin/env bash
# Soak of the Windows saver under Wine on Xvfb: a scene period of 1 ms (a test-only hook), so a new scene (canvas, generator run,
# texture upload) follows each fade, for SECONDS (default 600). Samples the saver's Windows handle
# count (tests/wine/proc_stats.cpp) and the resident size and data segment of its Linux process,
# and fails when any of them grows after the warm-up. Not part of every CI run:
#   BUILD_WIN=build/mingw tests/wine/soak_saver.sh [SECONDS]      (scripts/soak.sh runs it)
set -euo pipefail
seconds=${1:-600}
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
wine_setup 640x480
stats_exe=$BUILD_WIN/proc_stats.exe
need "$stats_exe"

reg_settings d:Speed=100
xdotool mousemove 10 10
ORVANE_TEST_SCENE_MS=1 start_saver /s  # test-only: a scene period of 1 ms
wait_window 60
pid=""
for _ in $(seq 50); do pid=$(saver_linux_pid); [ -n "$pid" ] && break; sleep 0.1; done
[ -n "$pid" ] || fail "no saver process"

# One sample: handles resident_kib data_kib
sample() {
    local h
    h=$(wine "$stats_exe" Orvane.scr 2>/dev/null | tr -d '\r' | awk '{ print $4; exit }')
    [ -n "$h" ] || fail "saver gone"
    echo "$h $(awk '/^VmRSS/ { r = $2 } /^VmData/ { d = $2 } END { print r, d }' "/proc/$pid/status")"
}

warmup=$((seconds / 10 < 30 ? seconds / 10 : 30))
sleep "$warmup"
interval=$(((seconds - warmup) / 10))
samples=()
for i in $(seq 0 10); do
    samples+=("$(sample)")
    echo "t=$((warmup + i * interval)) s: handles resident_kib data_kib = ${samples[-1]}"
    [ "$i" -lt 10 ] && sleep "$interval"
done
kill -0 "$SAVER_PID" 2>/dev/null || fail "saver ended during the soak"
xdotool key x
wait_exit 60
scenes=$(frame_log_value scenes)
echo "scenes: $scenes in ${seconds} s"
[ "${scenes:-0}" -gt 10 ] || fail "too few scene changes ($scenes)"

# Flat: the last half of the samples never above the first sample after the warm-up, allowing a
# few handles of Wine's own, and 2 MiB of memory for allocator noise.
read -r h0 r0 d0 <<<"${samples[0]}"
for s in "${samples[@]:5}"; do
    read -r h r d <<<"$s"
    [ "$h" -le $((h0 + 4)) ] || fail "handles grew: $h0 -> $h"
    [ "$r" -le $((r0 + 2048)) ] || fail "resident size grew: $r0 -> $r KiB"
    [ "$d" -le $((d0 + 2048)) ] || fail "data segment grew: $d0 -> $d KiB"
done
echo "flat over $scenes scenes: handles ${samples[0]%% *} -> ${samples[-1]%% *}, resident and data sizes within 2 MiB"
