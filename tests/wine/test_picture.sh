#!/usr/bin/env bash
# The picture: the first frames are black; after the fade-in the screen is lit and mirror-symmetric
# about its vertical and horizontal centre lines away from the text; Show3DText 0 leaves no text
# (the whole screen is symmetric); TimeMode 1 shows a text that changes every second; with a scene
# timer of 1 ms (a test-only hook), successive scenes get different textures and memory does not grow over
# dozens of scene changes.
. "$(dirname "$0")/lib.sh"
wine_setup 640x480
xdotool mousemove 320 240

# mirror_errors FILE [MASKED]: "flop flip" errors, with the centre box (where the text lies) blacked
# out in the image and its mirror images when MASKED is given.
mirror_errors() {
    local f=$1
    if [ -n "${2:-}" ]; then
        convert "$1" -fill black -draw "rectangle 200,150 439,329" "$_wine_tmp/masked.png"
        f=$_wine_tmp/masked.png
    fi
    echo "$(mirror_error "$f" flop) $(mirror_error "$f" flip)"
}
# end_run: a key ends the saver.
end_run() {
    xdotool key x
    wait_exit 20
    [ "$SAVER_EXIT" -eq 0 ] || fail "$1: exit code $SAVER_EXIT"
}

# ---- the first frames are black: the first drawn screenshot of a slow fade-in is dark ----
reg_settings d:Speed=1 d:TimeMode=0 s:Text=.
start_saver /s
wait_window 30
deadline=$((SECONDS + 30))
while :; do
    shot "$_wine_tmp/first.png"
    [ "$(image_stat "$_wine_tmp/first.png" maxima)" = 0 ] || break
    [ $SECONDS -lt $deadline ] || fail "first frames: nothing drawn"
done
mean=$(image_stat "$_wine_tmp/first.png" mean)
float_lt "$mean" 0.02 || fail "first frames: not black (mean $mean)"
end_run "first frames"

# ---- after the fade-in: lit, and symmetric away from the text (a one-dot text at the centre) ----
reg_settings d:Speed=100 d:TimeMode=0 s:Text=.
start_saver /s
wait_window 30
still_running 4 "fade-in"
shot "$_wine_tmp/lit.png"
end_run "fade-in"
mean=$(image_stat "$_wine_tmp/lit.png" mean)
spread=$(image_stat "$_wine_tmp/lit.png" standard_deviation)
float_lt 0.05 "$mean" || fail "after the fade-in: black (mean $mean)"
float_lt 0.05 "$spread" || fail "after the fade-in: flat (deviation $spread)"
read -r flop flip <<<"$(mirror_errors "$_wine_tmp/lit.png" masked)"
echo "lit: mean $mean deviation $spread mirror errors $flop $flip"
float_lt "$flop" 0.01 && float_lt "$flip" 0.01 || fail "after the fade-in: not symmetric ($flop, $flip)"
# The check has teeth: the picture shifted by a few pixels is far from symmetric.
convert "$_wine_tmp/lit.png" -roll +7+5 "$_wine_tmp/rolled.png"
read -r flop flip <<<"$(mirror_errors "$_wine_tmp/rolled.png" masked)"
float_lt 0.02 "$flop" || fail "symmetry check cannot tell a shifted picture ($flop)"

# ---- Show3DText 0: no text anywhere, the whole screen is symmetric ----
reg_settings d:Speed=100 d:Show3DText=0 d:TimeMode=1
start_saver /s
wait_window 30
still_running 4 "no text"
shot "$_wine_tmp/notext.png"
end_run "no text"
read -r flop_none flip_none <<<"$(mirror_errors "$_wine_tmp/notext.png")"
echo "no text: mirror errors $flop_none $flip_none"
float_lt "$flop_none" 0.01 && float_lt "$flip_none" 0.01 || fail "Show3DText 0: not symmetric ($flop_none, $flip_none)"

# ---- TimeMode 1: the clock text is there and changes every second ----
reg_settings d:Speed=100 d:Show3DText=1 d:TimeMode=1
start_saver /s
wait_window 30
still_running 4 "clock"
# The text tumbles and can stand edge-on: the largest error of three screenshots counts.
flop=0
for i in 1 2 3; do
    shot "$_wine_tmp/clock.png"
    read -r f _ <<<"$(mirror_errors "$_wine_tmp/clock.png")"
    float_lt "$flop" "$f" && flop=$f
    sleep 0.7
done
still_running 1 "clock"
end_run "clock"
echo "clock: largest mirror error $flop"
float_lt "$(awk -v a="$flop_none" 'BEGIN { print a + 0.003 }')" "$flop" || fail "TimeMode 1: no text breaks the symmetry ($flop)"
changes=$(frame_log_value text_changes)
shortest=$(frame_log_value min_text_interval_ms)
longest=$(frame_log_value max_text_interval_ms)
echo "clock: $changes text changes, $shortest..$longest ms apart"
[ "${changes:-0}" -ge 4 ] || fail "TimeMode 1: the text changed ${changes:-0} times in 7 s"
[ "$shortest" -ge 700 ] && [ "$longest" -le 1300 ] || fail "TimeMode 1: text changes $shortest..$longest ms apart"

# ---- a scene period of 1 ms: a new scene every fade; new textures, steady memory ----
# ShowTime counts whole minutes: a test-only scene period of 1 ms stands in for the old period 0.
reg_settings d:Speed=100 d:Show3DText=0
ORVANE_TEST_SCENE_MS=1 start_saver /s
wait_window 30
pid=""
for _ in $(seq 50); do
    pid=$(saver_linux_pid)
    [ -n "$pid" ] && break
    sleep 0.1
done
[ -n "$pid" ] || fail "short period: no saver process found"
# Every scene fades out at once, so the screen stays black: the frame log tells whether each
# uploaded texture differs from the one before.
still_running 4 "short period"
rss_early=$(awk '/^VmRSS/ {print $2}' /proc/$pid/status)
still_running 16 "short period"
rss_late=$(awk '/^VmRSS/ {print $2}' /proc/$pid/status)
end_run "short period"
scenes=$(frame_log_value scenes)
echo "short period: $scenes scenes; memory ${rss_early} kB -> ${rss_late} kB"
[ "${scenes:-0}" -ge 24 ] || fail "short period: only ${scenes:-0} scene changes"
[ $((rss_late - rss_early)) -lt 4096 ] || fail "short period: memory grew from $rss_early kB to $rss_late kB"
textures=$(frame_log_value textures)
repeats=$(frame_log_value texture_repeats)
[ "${textures:-0}" -gt "$scenes" ] || fail "short period: ${textures:-no} textures for $scenes scenes"
[ "$repeats" = 0 ] || fail "short period: $repeats scenes showed the same texture as the scene before"
echo "PASS: picture"
