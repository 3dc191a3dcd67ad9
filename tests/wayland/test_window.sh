#!/usr/bin/env bash
# --window on a headless sway: an ordinary xdg-toplevel titled "Orvane" shows the scene; keys
# other than Escape and q, clicks and the pointer leave it running, q ends it with exit status 0;
# --fullscreen asks for it full screen and Escape ends it. And what needs no compositor: --help,
# one error line and status 2 for a bad option, one line and status 1 when there is no compositor.
. "$(dirname "$0")/lib.sh"
wl_setup 800x600

# window_field KEY: the value of KEY in the tree's node whose app_id is orvane ("" when none).
window_field() {
    as_user swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == "orvane": return n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f: return f
node = walk(json.load(sys.stdin))
print("" if node is None else node.get(sys.argv[1]))' "$1"
}
wait_window() {
    local deadline=$((SECONDS + 60))
    until [ "$(window_field name)" = Orvane ]; do
        kill -0 "$SAVER_PID" 2>/dev/null || fail "orvane-wayland ended: $(head -c 2000 "$WL_TMP/saver.err")"
        [ $SECONDS -lt $deadline ] || fail "no window titled Orvane"
        sleep 0.2
    done
}

# ---- a window: the only one on the workspace, so sway gives it the whole output ----
start_saver --window --speed 100 --no-time-mode --text .
wait_window
wait_lit HEADLESS-1 90
grab HEADLESS-1 "$WL_TMP/window.png"
expect_scene "$WL_TMP/window.png" 320x240+240+180 "--window"
as_user wtype -s 400 x
sway_cmd seat - cursor move 200 100
sway_cmd seat - cursor press button1
sway_cmd seat - cursor release button1
still_running 2 "another key, the pointer and a click"
as_user wtype -s 400 q
wait_saver_exit 10
expect_clean_exit "q"
[ "$(frame_log_value ended_by)" = key ] || fail "q: ended by $(frame_log_value ended_by)"

# ---- full screen on request; Escape ----
start_saver --window --fullscreen --speed 100
wait_window
[ "$(window_field fullscreen_mode)" = 1 ] || fail "--fullscreen: fullscreen_mode $(window_field fullscreen_mode)"
wait_lit HEADLESS-1 90
as_user wtype -s 400 -k Escape
wait_saver_exit 10
expect_clean_exit "Escape"

# ---- no compositor needed ----
as_user "$SAVER" --help >"$WL_TMP/help.txt" || fail "--help: status $?"
grep -q -- "--window" "$WL_TMP/help.txt" || fail "--help names no --window"
set +e
as_user "$SAVER" --window-id 42 >/dev/null 2>"$WL_TMP/bad.txt"; bad=$?
as_user env WAYLAND_DISPLAY=orvane-no-such-socket LD_PRELOAD="$_preload" LSAN_OPTIONS="$LSAN_OPTIONS" \
    "$SAVER" >/dev/null 2>"$WL_TMP/none.txt"; none=$?
set -e
[ "$bad" -eq 2 ] && [ "$(wc -l <"$WL_TMP/bad.txt")" -eq 1 ] || fail "bad option: status $bad: $(cat "$WL_TMP/bad.txt")"
[ "$none" -eq 1 ] && [ "$(wc -l <"$WL_TMP/none.txt")" -eq 1 ] || fail "no compositor: status $none: $(cat "$WL_TMP/none.txt")"
echo "bad option: $(cat "$WL_TMP/bad.txt")"
echo "no compositor: $(cat "$WL_TMP/none.txt")"
echo "PASS: window"
