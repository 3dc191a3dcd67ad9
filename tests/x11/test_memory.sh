#!/usr/bin/env bash
# Memory over many scenes: with a scene period of 1 ms (a test-only hook; --show-time counts whole
# minutes) every scene fades out as soon as it has begun, so the hack generates and uploads a new
# texture several times a second. Over 100 and more scene changes
# its resident memory stays flat, every texture differs from the one before, and at the end
# LeakSanitizer (the sanitizer build) finds nothing of ours (Mesa's driver is suppressed by name).
. "$(dirname "$0")/lib.sh"
x11_setup 320x240
# Without the sanitizer's quarantine, freed canvases are reused at once, as in a normal build.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=0}
seconds=${MEMORY_TEST_SECONDS:-50}

ORVANE_TEST_SCENE_MS=1 start_hack --root --speed 100
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$HACK_PID/status"; }
still_running 12 "first scenes"
rss_early=$(rss)
still_running $((seconds - 12)) "scene changes"
rss_late=$(rss)
kill -TERM "$HACK_PID"
wait_hack_exit 30
expect_clean_exit "after the scene changes"
scenes=$(frame_log_value scenes)
textures=$(frame_log_value textures)
repeats=$(frame_log_value texture_repeats)
echo "$scenes scenes, $textures textures ($repeats repeated); memory $rss_early kB -> $rss_late kB"
[ "${scenes:-0}" -ge 100 ] || fail "only ${scenes:-0} scene changes in $seconds s"
[ "$textures" -eq $((scenes + 1)) ] || fail "$textures textures for $scenes scenes"
[ "$repeats" = 0 ] || fail "$repeats scenes showed the same texture as the scene before"
[ $((rss_late - rss_early)) -lt 4096 ] || fail "memory grew from $rss_early kB to $rss_late kB"
echo "PASS: memory"
