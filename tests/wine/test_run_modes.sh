#!/usr/bin/env bash
# Run modes end to end: /s shows one top-level window covering the screen; /a shows nothing and
# writes the settings back unchanged; /p with a handle that is no window ends at once with exit
# code 0 and saves nothing; /p with a host's window draws inside it as a child, ignores input and
# ends when the host destroys its window.
. "$(dirname "$0")/lib.sh"
wine_setup 1024x768

# ---- /s: one top-level window, the whole screen ----
reg_settings
start_saver /s
wait_window 30
sleep 1
ids=$(saver_windows)
[ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "/s: expected one window titled Orvane, got: $ids"
geometry=$(xwininfo -id "$ids" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print w "x" h "+" x "+" y}')
[ "$geometry" = "1024x768+0+0" ] || fail "/s: window geometry $geometry"
grep -q "^ *$(printf '0x%x' "$ids") " <<<"$(xwininfo -root -children)" || fail "/s: the window is not top-level"
xdotool key space
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "/s: exit code $SAVER_EXIT"

# ---- /a: nothing shown, settings read and written back unchanged ----
reg_settings d:Speed=33 d:Mouse=77 s:Text='50% kept'
before=$(reg_dump)
start_saver /a 99
deadline=$((SECONDS + 30))
while kill -0 "$SAVER_PID" 2>/dev/null; do
    [ -z "$(saver_windows)" ] || fail "/a: a window appeared"
    [ $SECONDS -lt $deadline ] || fail "/a: still running"
    sleep 0.1
done
wait_exit 1
[ "$SAVER_EXIT" -eq 0 ] || fail "/a: exit code $SAVER_EXIT"
[ "$(reg_dump)" = "$before" ] || fail "/a: settings changed: $(reg_dump)"

# ---- /p with a handle that is no window: exit code 0, nothing saved ----
reg_write s:InstallPath='C:\Orvane\' d:Speed=40  # Mouse missing: a save would write it
start_saver /p 12345
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "/p no window: exit code $SAVER_EXIT"
expect_key s:InstallPath='C:\Orvane\' d:Speed=40

# ---- /p with a real host window ----
reg_settings d:Speed=100
handle_file=$_wine_tmp/handle.txt
report=$_wine_tmp/host-report.txt
wine "$HOST_EXE" 'Z:'"${handle_file//\//\\}" 14 'Z:'"${report//\//\\}" >/dev/null 2>&1 &
host_pid=$!
for _ in $(seq 150); do [ -s "$handle_file" ] && break; sleep 0.1; done
[ -s "$handle_file" ] || fail "host window did not start"
handle=$(tr -d '\r\n' <"$handle_file")
start_time=$SECONDS
start_saver /p "$handle"
still_running 5 "preview before input"
# Input over the preview does not end it: keys, the three buttons, a long mouse travel.
xdotool mousemove 200 160 sleep 0.3 key a sleep 0.3 key Escape sleep 0.3 click 1 sleep 0.3 click 2 sleep 0.3 click 3
xdotool mousemove 60 60 sleep 0.3 mousemove 340 260 sleep 0.3 mousemove 100 200
still_running 3 "preview after input"
# Wine does not show GL drawing into a window of another process, so the picture inside the host
# cannot be seen on this screen; the frame count and the host's list of children tell instead.
# The host destroys its window after 14 s; the saver ends with it.
remaining=$((start_time + 14 + 15 - SECONDS))
wait_exit "$remaining"
[ "$SAVER_EXIT" -eq 0 ] || fail "preview: exit code $SAVER_EXIT"
wait "$host_pid" || fail "host window program failed"
grep -q "^child OrvaneOpenGL 40 40 320 240 visible 1 other_process 1$" <<<"$(tr -d '\r' <"$report")" ||
    fail "preview: no child window of the host's size: $(cat "$report")"
frames=$(frame_log_value frames)
[ "${frames:-0}" -gt 10 ] || fail "preview: only ${frames:-no} frames drawn"
echo "PASS: run modes"
