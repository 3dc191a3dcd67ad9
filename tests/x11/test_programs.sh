#!/usr/bin/env bash
# --programs on the Linux hack, with the folder of the Windows test (two good programs, a program
# file and a text, a malformed one, one over the work budget, one of 100 MB): over short scenes
# only the good two and the built-in program are shown, every scene lit, each skipped file named
# once on stderr, and q ends the hack. A program file given for its folder (as the settings
# dialog's chooser gives it) and --no-embedded show the folder's two alone. A folder that
# disappears while the hack runs leaves the built-in program, said once, and a sound exit.
. "$(dirname "$0")/lib.sh"
x11_setup 640x480
export ORVANE_TEST_SCENE_MS=2000  # test-only: a scene every 2 s

folder=$X11_TMP/Textures
hostile_programs_folder "$folder"

# programs_shown: the programs the frame log names, each once, sorted, on one line.
programs_shown() { sed -n 's/^program //p' "$ORVANE_FRAME_LOG" | LC_ALL=C sort -u | tr '\n' ' '; }

# run_scenes WHAT SECONDS ARGS...: the hack in its own window with short scenes, lit, for SECONDS;
# then q ends it; every scene had a texture and none was dark.
run_scenes() {
    local what=$1 seconds=$2
    shift 2
    start_hack --speed 100 --no-3d-text "$@"
    wait_lit 30
    still_running "$seconds" "$what"
    xdotool key q
    wait_hack_exit 20
    [ "$HACK_EXIT" -eq 0 ] || fail "$what: exit status $HACK_EXIT: $(head -c 2000 "$X11_TMP/hack.err")"
    local scenes textures darkest
    scenes=$(frame_log_value scenes)
    textures=$(frame_log_value textures)
    darkest=$(frame_log_value darkest_texture_mean)
    echo "$what: $scenes scene changes, $textures textures (the darkest of mean $darkest): $(programs_shown)"
    [ "${scenes:-0}" -ge $((seconds / 4)) ] || fail "$what: only ${scenes:-0} scene changes in $seconds s"
    [ "${textures:-0}" -gt "$scenes" ] || fail "$what: ${textures:-no} textures for $scenes scene changes"
    [ "${darkest:-0}" -ge 8 ] || fail "$what: a dark texture (mean ${darkest:-?})"
}

# ---- the folder, the built-in program among its programs ----
run_scenes "folder and built-in" 20 --programs "$folder"
[ "$(programs_shown)" = "Lagoon.txt Marble.isf embedded program " ] || fail "programs shown: $(programs_shown)"
sed -n 's/^program //p' "$ORVANE_FRAME_LOG" | uniq -d | grep -q . && fail "a program shown twice in a row"
cat "$X11_TMP/hack.err"
for bad in broken.isf heavy.isf huge.isf; do
    [ "$(grep -c "^orvane: skipped .*$folder/$bad" "$X11_TMP/hack.err")" = 1 ] ||
        fail "stderr does not name $bad exactly once"
done
[ "$(grep -vc "^orvane: skipped " "$X11_TMP/hack.err")" = 0 ] || fail "other lines on stderr: $(cat "$X11_TMP/hack.err")"

# ---- a program file for its folder, and the built-in program left out ----
run_scenes "a file for its folder, folder only" 12 --programs "$folder/Marble.isf" --no-embedded
[ "$(programs_shown)" = "Lagoon.txt Marble.isf " ] || fail "programs shown with --no-embedded: $(programs_shown)"

# ---- the folder disappears while the hack runs: the built-in program, said once ----
mkdir -p "$X11_TMP/Going"
cp "$ORVANE_ROOT/resources/programs/Marble.isf" "$X11_TMP/Going/"
start_hack --speed 100 --no-3d-text --programs "$X11_TMP/Going" --no-embedded
wait_lit 30
rm -rf "$X11_TMP/Going"
still_running 12 "folder gone"
wait_lit 5
xdotool key q
wait_hack_exit 20
[ "$HACK_EXIT" -eq 0 ] || fail "folder gone: exit status $HACK_EXIT"
cat "$X11_TMP/hack.err"
[ "$(grep -c "cannot list $X11_TMP/Going" "$X11_TMP/hack.err")" = 1 ] || fail "the folder's loss not said once"
sed -n 's/^program //p' "$ORVANE_FRAME_LOG" | tail -1 | grep -qx "embedded program" ||
    fail "after the folder went: $(sed -n 's/^program //p' "$ORVANE_FRAME_LOG" | tr '\n' ' ')"
[ "$(frame_log_value darkest_texture_mean)" -ge 8 ] || fail "folder gone: a dark texture"
echo "PASS: programs"
