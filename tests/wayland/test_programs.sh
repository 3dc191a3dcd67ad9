#!/usr/bin/env bash
# --programs on orvane-wayland, with the folder of the other savers' tests (two good programs, a
# program file and a text, a malformed one, one over the work budget, one of 100 MB): over short
# scenes only the good two and the built-in program are shown, every scene lit, each skipped file
# named once on stderr, and a key ends it. A folder that disappears while the saver runs leaves the
# built-in program, said once, and a sound exit.
. "$(dirname "$0")/lib.sh"
wl_setup 640x480
export SAVER_ENV="ORVANE_TEST_SCENE_MS=2000"  # test-only: a scene every 2 s

folder=$WL_TMP/Textures
hostile_programs_folder "$folder"
chmod -R a+rX "$folder"

programs_shown() { sed -n 's/^program //p' "$ORVANE_FRAME_LOG" | LC_ALL=C sort -u | tr '\n' ' '; }

# ---- the folder, the built-in program among its programs ----
start_saver --speed 100 --no-3d-text --programs "$folder"
wait_lit HEADLESS-1 90
still_running 20 "folder and built-in"
as_user wtype -s 400 x
wait_saver_exit 10
[ "$SAVER_EXIT" -eq 0 ] || fail "folder: exit status $SAVER_EXIT: $(head -c 2000 "$WL_TMP/saver.err")"
scenes=$(frame_log_value scenes)
echo "folder and built-in: $scenes scene changes, $(frame_log_value textures) textures: $(programs_shown)"
[ "${scenes:-0}" -ge 5 ] || fail "only ${scenes:-0} scene changes in 20 s"
[ "$(frame_log_value darkest_texture_mean)" -ge 8 ] || fail "a dark texture"
[ "$(programs_shown)" = "Lagoon.txt Marble.isf embedded program " ] || fail "programs shown: $(programs_shown)"
cat "$WL_TMP/saver.err"
for bad in broken.isf heavy.isf huge.isf; do
    [ "$(grep -c "^orvane-wayland: skipped .*$folder/$bad" "$WL_TMP/saver.err")" = 1 ] ||
        fail "stderr does not name $bad exactly once"
done
[ "$(grep -vc "^orvane-wayland: skipped " "$WL_TMP/saver.err")" = 0 ] || fail "other lines: $(cat "$WL_TMP/saver.err")"

# ---- the folder disappears while the saver runs ----
going=$WL_TMP/Going
mkdir -p "$going"
cp "$ORVANE_ROOT/resources/programs/Marble.isf" "$going/"
chmod -R a+rX "$going"
start_saver --speed 100 --no-3d-text --programs "$going" --no-embedded
wait_lit HEADLESS-1 90
rm -rf "$going"
still_running 12 "folder gone"
as_user wtype -s 400 x
wait_saver_exit 10
[ "$SAVER_EXIT" -eq 0 ] || fail "folder gone: exit status $SAVER_EXIT"
cat "$WL_TMP/saver.err"
[ "$(grep -c "cannot list $going" "$WL_TMP/saver.err")" = 1 ] || fail "the folder's loss not said once"
sed -n 's/^program //p' "$ORVANE_FRAME_LOG" | tail -1 | grep -qx "embedded program" ||
    fail "after the folder went: $(sed -n 's/^program //p' "$ORVANE_FRAME_LOG" | tr '\n' ' ')"
[ "$(frame_log_value darkest_texture_mean)" -ge 8 ] || fail "folder gone: a dark texture"
echo "PASS: programs"
