#!/usr/bin/env bash
# Outputs on a headless sway: with two outputs of different sizes both are covered and, after the
# fade-in, lit and mirror-symmetric about their centre lines away from the text; an output added
# while it runs gets a surface of its own; outputs taken away do not end it; every frame after a
# surface's first waits for the frame callback of the one before (the client's own protocol trace
# says so); over short scenes, after each scene change (every output goes dark) every output is lit
# again, and the frame log counts a new texture per scene; SIGTERM ends it cleanly, within 250 ms.
. "$(dirname "$0")/lib.sh"
wl_setup 1024x768
sway_cmd create_output
sway_cmd output HEADLESS-2 resolution 800x600 position 1024 0
args=(--speed 100 --no-time-mode --text .)

# ---- two outputs of different sizes; a third added while it runs; two taken away ----
start_saver "${args[@]}"
wait_lit HEADLESS-1 90
wait_lit HEADLESS-2 30
grab HEADLESS-1 "$WL_TMP/one.png"
grab HEADLESS-2 "$WL_TMP/two.png"
expect_scene "$WL_TMP/one.png" 410x308+307+230 "HEADLESS-1 1024x768"
expect_scene "$WL_TMP/two.png" 320x240+240+180 "HEADLESS-2 800x600"
[ "$(identify -format %wx%h "$WL_TMP/two.png")" = 800x600 ] || fail "HEADLESS-2 is not 800x600"

sway_cmd create_output
sway_cmd output HEADLESS-3 resolution 640x480 position 1824 0
wait_lit HEADLESS-3 60
grab HEADLESS-3 "$WL_TMP/three.png"
expect_scene "$WL_TMP/three.png" 256x192+192+144 "HEADLESS-3 added while running"

sway_cmd output HEADLESS-2 disable
sway_cmd output HEADLESS-3 disable
still_running 3 "two outputs taken away"
grab HEADLESS-1 "$WL_TMP/after.png"
expect_scene "$WL_TMP/after.png" 410x308+307+230 "HEADLESS-1 after the others went"

kill -TERM "$SAVER_PID"
wait_saver_exit 10
expect_clean_exit "SIGTERM"
[ "$(frame_log_value ended_by)" = signal ] || fail "ended_by $(frame_log_value ended_by)"
[ "$(frame_log_value frames_unprompted)" = 0 ] || fail "$(frame_log_value frames_unprompted) frames without a callback"

# ---- the protocol trace: a surface's frame (attach + commit) only after its configure or the
# done of the frame callback asked for with its previous frame ----
sway_cmd output HEADLESS-2 enable
SAVER_ENV="WAYLAND_DEBUG=1" start_saver "${args[@]}"
wait_lit HEADLESS-2 90
still_running 2 "traced"
kill -TERM "$SAVER_PID"
wait_saver_exit 10
read -r frames unprompted surfaces < <(awk '
    /-> zwlr_layer_shell_v1@[0-9]+\.get_layer_surface\(/ {
        match($0, /zwlr_layer_surface_v1@[0-9]+/); l = substr($0, RSTART, RLENGTH)
        match($0, /wl_surface@[0-9]+/); layerOf[l] = substr($0, RSTART, RLENGTH); next }
    / zwlr_layer_surface_v1@[0-9]+\.configure\(/ && !/->/ {
        match($0, /zwlr_layer_surface_v1@[0-9]+/); allowed[layerOf[substr($0, RSTART, RLENGTH)]] = 1; next }
    /-> wl_surface@[0-9]+\.frame\(/ {
        match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
        match($0, /wl_callback@[0-9]+/); callback[substr($0, RSTART, RLENGTH)] = s; next }
    /-> wl_display@1\.sync\(/ { match($0, /wl_callback@[0-9]+/); delete callback[substr($0, RSTART, RLENGTH)]; next }
    / wl_callback@[0-9]+\.done\(/ && !/->/ {
        match($0, /wl_callback@[0-9]+/); c = substr($0, RSTART, RLENGTH)
        if (c in callback) { allowed[callback[c]] = 1; delete callback[c] } next }
    /-> wl_surface@[0-9]+\.attach\(wl_buffer/ { match($0, /wl_surface@[0-9]+/); attached[substr($0, RSTART, RLENGTH)] = 1; next }
    /-> wl_surface@[0-9]+\.commit\(/ {
        match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
        if (!attached[s]) next
        frames++; seen[s] = 1; if (!allowed[s]) unprompted++
        allowed[s] = 0; attached[s] = 0 }
    END { n = 0; for (s in seen) n++; printf "%d %d %d\n", frames, unprompted, n }' "$WL_TMP/saver.err")
echo "trace: $frames frames on $surfaces surfaces, $unprompted without a configure or frame callback"
[ "$surfaces" -ge 2 ] || fail "trace: frames on $surfaces surfaces, not both outputs"
[ "$frames" -ge 10 ] || fail "trace: only $frames frames"
[ "$unprompted" -eq 0 ] || fail "trace: $unprompted frames drawn without a frame callback"
# ---- scene changes: scenes of 8 s (test-only hook) at Speed 70, whose fades last seconds, so
# that the dark moment between two scenes is seen; each output's new scene lit, on both outputs ----
declare -A text_box=([HEADLESS-1]=410x308+307+230 [HEADLESS-2]=320x240+240+180)
SAVER_ENV="ORVANE_TEST_SCENE_MS=8000" start_saver --speed 70 --no-time-mode --text .
wait_lit HEADLESS-1 90
for change in 1 2; do
    wait_dark HEADLESS-1 60
    for output in HEADLESS-1 HEADLESS-2; do
        wait_lit "$output" 60
        grab "$output" "$WL_TMP/scene$change-$output.png"
        expect_scene "$WL_TMP/scene$change-$output.png" "${text_box[$output]}" "$output after scene change $change"
    done
done
kill -TERM "$SAVER_PID"
wait_saver_exit 10
expect_clean_exit "scene changes"
scenes=$(frame_log_value scenes)
echo "scene changes: $scenes, textures $(frame_log_value textures), repeated $(frame_log_value texture_repeats)"
[ "${scenes:-0}" -ge 2 ] || fail "the frame log counts ${scenes:-0} scene changes"
[ "$(frame_log_value textures)" -eq $((scenes + 1)) ] || fail "$(frame_log_value textures) textures for $scenes scene changes"
[ "$(frame_log_value texture_repeats)" = 0 ] || fail "a scene showed the texture of the one before"
[ "$(frame_log_value darkest_texture_mean)" -ge 8 ] || fail "a dark texture"

# ---- SIGTERM within 250 ms, timed on the release build (the sanitizer build's exit adds its own
# leak scan); a blocking wait measures the end exactly, a watchdog bounds it ----
use_saver "${BUILD_RELEASE:-$ORVANE_ROOT/build/release}/orvane-wayland"
start_saver "${args[@]}"
wait_lit HEADLESS-1 60
(sleep 10; kill -KILL "$SAVER_PID" 2>/dev/null) &
watchdog=$!
start_ns=$(date +%s%N)
kill -TERM "$SAVER_PID"
set +e; wait "$SAVER_PID"; SAVER_EXIT=$?; set -e
ms=$((($(date +%s%N) - start_ns) / 1000000))
kill "$watchdog" 2>/dev/null || true; wait "$watchdog" 2>/dev/null || true
SAVER_PID=""
echo "SIGTERM: ended after $ms ms"
expect_clean_exit "SIGTERM (release build)"
[ "$ms" -le 250 ] || fail "SIGTERM: ended after $ms ms (at most 250)"
echo "PASS: outputs"
