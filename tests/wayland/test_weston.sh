#!/usr/bin/env bash
# orvane-wayland on a compositor without the layer shell (weston's desktop shell, headless): without
# --window one line on stderr that says so and names --window, exit status 2, nothing drawn; with
# --window an xdg-toplevel that shows the scene (weston's own screenshot) until SIGTERM ends it
# with exit status 0. Headless weston has no seat, so no key can end it here (test_window.sh does).
. "$(dirname "$0")/lib.sh"
wl_setup_weston 1024x768

# ---- no layer shell, no --window ----
start_saver --speed 100
wait_saver_exit 30
lines=$(wc -l <"$WL_TMP/saver.err")
echo "no layer shell: status $SAVER_EXIT: $(cat "$WL_TMP/saver.err")"
[ "$SAVER_EXIT" -eq 2 ] || fail "no layer shell: exit status $SAVER_EXIT"
[ "$lines" -eq 1 ] || fail "no layer shell: $lines lines on stderr"
grep -q "no layer shell.*--window" "$WL_TMP/saver.err" || fail "no layer shell: the line names neither the cause nor --window"
[ ! -s "$WL_TMP/saver.out" ] || fail "no layer shell: stdout: $(head -c 500 "$WL_TMP/saver.out")"
[ "$(frame_log_value frames)" = 0 ] || fail "no layer shell: $(frame_log_value frames) frames drawn"

# ---- --window: the toplevel gets the size it asks for (1024x768, the output's), placed at 0,0 ----
start_saver --window --speed 100 --no-time-mode --text .
wait_lit HEADLESS-1 90
grab HEADLESS-1 "$WL_TMP/window.png"
expect_scene "$WL_TMP/window.png" 410x308+307+230 "--window on weston"
still_running 2 "--window on weston"
kill -TERM "$SAVER_PID"
wait_saver_exit 10
expect_clean_exit "--window on weston, SIGTERM"
[ "$(frame_log_value ended_by)" = signal ] || fail "ended by $(frame_log_value ended_by)"
[ "$(frame_log_value frames_unprompted)" = 0 ] || fail "$(frame_log_value frames_unprompted) frames without a callback"
echo "--window on weston: $(frame_log_value frames) frames, $(frame_log_value textures) texture(s)"
echo "PASS: weston"
