#!/usr/bin/env bash
# Input in Run mode, sent as real X input: a key ends the saver, each mouse button ends it, mouse
# travel of exactly Mouse pixels (counted along the axes from the first position) does not and one
# pixel more does, another application taking the activation ends it, and the system's requests to
# start a screen saver or to close through the system menu do not.
. "$(dirname "$0")/lib.sh"
wine_setup 800x600
reg_settings d:Speed=100 d:Mouse=10

# run_until_input NAME XDOTOOL-ARGS...: the saver runs undisturbed, then the input must end it.
run_until_input() {
    local name=$1
    shift
    xdotool mousemove 400 300
    start_saver /s
    wait_window 30
    still_running 1 "$name: before the input"
    xdotool "$@"
    wait_exit 20
    [ "$SAVER_EXIT" -eq 0 ] || fail "$name: exit code $SAVER_EXIT"
}

run_until_input key key x
run_until_input "left button" click 1
run_until_input "middle button" click 2
run_until_input "right button" click 3

# A system request to start a screen saver or to close through the system menu is refused.
xdotool mousemove 400 300
start_saver /s
wait_window 30
still_running 1 "system commands: before"
wine "$HOST_EXE" --syscommand 0xF140 >/dev/null 2>&1 || fail "SC_SCREENSAVE not posted"
wine "$HOST_EXE" --syscommand 0xF060 >/dev/null 2>&1 || fail "SC_CLOSE not posted"
still_running 3 "a refused system command"
# Control: only the exact codes are refused. SC_CLOSE with a low bit set (the system ignores the low
# four bits) goes to the default handling, which closes the window.
wine "$HOST_EXE" --syscommand 0xF062 >/dev/null 2>&1 || fail "SC_CLOSE+2 not posted"
wait_exit 20
[ "$SAVER_EXIT" -eq 0 ] || fail "system commands: exit code $SAVER_EXIT"

# Mouse travel: the cursor rests at (400, 300) when the window appears; 6 right and 4 down is
# exactly 10 and keeps the saver running, one more pixel ends it.
xdotool mousemove 400 300
start_saver /s
wait_window 30
still_running 2 "mouse: before moving"
xdotool mousemove 403 302 sleep 0.2 mousemove 406 304
still_running 4 "mouse travel of exactly 10 pixels"
xdotool mousemove 407 304
wait_exit 20
[ "$SAVER_EXIT" -eq 0 ] || fail "mouse: exit code $SAVER_EXIT"

# Another program's window becomes active: the saver loses the activation and ends.
xdotool mousemove 400 300
start_saver /s
wait_window 30
still_running 2 "activation: before the other program"
wine "$HOST_EXE" 'Z:'"${_wine_tmp//\//\\}"'\handle' 5 'Z:'"${_wine_tmp//\//\\}"'\report' >/dev/null 2>&1 &
host_pid=$!
wait_exit 20
wait "$host_pid" || true
echo "PASS: input"
