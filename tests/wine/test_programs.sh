#!/usr/bin/env bash
# The Programs folder under Wine: a folder with two good programs (a program file and a text), a
# malformed one, one over the work budget and one of 100 MB. Over many short scenes only the good
# two and the embedded program are shown, every scene lit; the log file names each skipped file
# once; a key still ends the saver within 1 s. With the built-in program left out only the folder's
# two are shown. A key without Programs shows the embedded program alone, as before.
. "$(dirname "$0")/lib.sh"
wine_setup 640x480
windows_unmanaged

folder=$WINEPREFIX/drive_c/Textures
hostile_programs_folder "$folder"
log_file=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Orvane/Orvane.log
good="Lagoon.txt Marble.isf embedded program"

# programs_shown: the frame log's programs, one a line, sorted and counted.
programs_shown() { tr -d '\r' <"$FRAME_LOG" | sed -n 's/^program //p' | LC_ALL=C sort | uniq -c; }

# run_scenes WHAT SECONDS: the saver with short scenes (a test-only scene period of 2 s) for about
# SECONDS, lit from the first scene on, then ended by a key within 1 s; checks that there were
# scene changes (a scene and its fades take under 4 s) and that every scene was lit.
run_scenes() {
    xdotool mousemove 300 200
    ORVANE_TEST_SCENE_MS=2000 start_saver /s
    wait_window 30
    wait_drawn 10
    still_running "$2" "$1"
    xdotool key x
    window_gone 1 "$1"
    wait_exit 20
    [ "$SAVER_EXIT" -eq 0 ] || fail "$1: exit code $SAVER_EXIT"
    scenes=$(frame_log_value scenes)
    textures=$(frame_log_value textures)
    darkest=$(frame_log_value darkest_texture_mean)
    echo "$1: $scenes scene changes, $textures textures, the darkest of mean $darkest; ended $GONE_MS ms after the key"
    [ "${scenes:-0}" -ge $(($2 / 4)) ] || fail "$1: only ${scenes:-0} scene changes in $2 s"
    [ "${textures:-0}" -gt "$scenes" ] || fail "$1: ${textures:-no} textures for $scenes scene changes"
    [ "${darkest:-0}" -ge 8 ] || fail "$1: a scene's texture was dark (mean ${darkest:-?})"
}

# ---- the folder with the built-in program among its programs ----
reg_settings d:Speed=100 d:Show3DText=0 s:Programs='C:\Textures'
run_scenes "folder and built-in" 24
shown=$(programs_shown)
echo "$shown"
[ "$(awk '{ $1 = ""; sub(/^ /, ""); print }' <<<"$shown" | tr '\n' ' ')" = "$good " ] ||
    fail "the scenes showed other programs than $good"
[ "$(awk '{ s += $1 } END { print s }' <<<"$shown")" = "$textures" ] || fail "a texture without its program"
# Each once before any repeats: no program twice in a row, and the counts at most one apart.
tr -d '\r' <"$FRAME_LOG" | sed -n 's/^program //p' | uniq -d | grep -q . && fail "a program shown twice in a row"
awk 'NR == 1 || $1 < min { min = $1 } $1 > max { max = $1 } END { exit !(max - min <= 1) }' <<<"$shown" ||
    fail "uneven rounds: $shown"

# The log names each skipped file once, and nothing else of the folder.
[ -f "$log_file" ] || fail "no log file $log_file"
cat "$log_file"
for bad in broken.isf heavy.isf huge.isf; do
    [ "$(grep -c "skipped.*Textures\\\\$bad" "$log_file")" = 1 ] || fail "the log does not name $bad exactly once"
done
grep -q "heavy.isf.*work budget" "$log_file" || fail "the log does not say heavy.isf is over the budget"
grep -q "huge.isf.*larger than" "$log_file" || fail "the log does not say huge.isf is too large"
grep -Eq "Marble|Lagoon|README" "$log_file" && fail "the log names a file that was not skipped"

# ---- the built-in program left out: only the folder's two ----
reg_settings d:Speed=100 d:Show3DText=0 s:Programs='C:\Textures' d:Embedded=0
run_scenes "folder only" 16
shown=$(programs_shown)
[ "$(awk '{ $1 = ""; sub(/^ /, ""); print }' <<<"$shown" | tr '\n' ' ')" = "Lagoon.txt Marble.isf " ] ||
    fail "with Embedded 0 the scenes showed: $shown"

# ---- a key without Programs: the embedded program alone, as before; nothing logged ----
rm -f "$log_file"
reg_settings d:Speed=100 d:Show3DText=0 -Programs -Embedded
run_scenes "no Programs value" 16
[ -z "$(programs_shown)" ] || fail "without Programs the scenes came from a folder: $(programs_shown)"
[ ! -e "$log_file" ] || fail "without Programs the saver wrote a log: $(cat "$log_file")"
[ "$(frame_log_value texture_repeats)" = 0 ] || fail "without Programs a scene repeated the texture before it"

echo "PASS: programs"
