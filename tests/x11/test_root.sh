#!/usr/bin/env bash
# --root on a bare Xvfb: the root window shows the scene; SIGTERM and SIGINT end the hack with
# exit status 0 and nothing on stderr. With $XSCREENSAVER_WINDOW naming a window, the hack draws
# there and leaves the root window alone. The frame cap holds with the default delay and with
# a longer one.
. "$(dirname "$0")/lib.sh"
x11_setup 640x480

# expect_frame_cap INTERVAL_US WHAT: the frame log of the run that ended shows at most one frame
# per interval (and one more: the first frame is not held back).
expect_frame_cap() {
    local frames span
    frames=$(frame_log_value frames)
    span=$(($(frame_log_value last_frame_ms) - $(frame_log_value first_frame_ms)))
    echo "$2: $frames frames in $span ms"
    [ "$frames" -le $((span * 1000 / $1 + 2)) ] || fail "$2: $frames frames in $span ms"
}

start_hack --root --speed 100 --no-time-mode --text .
wait_lit 60
shot "$X11_TMP/root.png"
expect_scene "$X11_TMP/root.png" 256x192+192+144 "root window"
kill -TERM "$HACK_PID"
wait_hack_exit 10
expect_clean_exit "SIGTERM"
expect_frame_cap 16666 "default delay"

start_hack --root --delay 100000
wait_lit 60
still_running 2 "root, long delay"
kill -INT "$HACK_PID"
wait_hack_exit 10
expect_clean_exit "SIGINT"
expect_frame_cap 100000 "delay 100000"

# XSCREENSAVER_WINDOW names the daemon's window: drawn there, the root stays black outside it.
start_host 320x240
XSCREENSAVER_WINDOW=$HOST_ID start_hack --root --speed 100
wait_lit 60
shot "$X11_TMP/env.png"
convert "$X11_TMP/env.png" -crop 320x240+320+240 +repage "$X11_TMP/outside.png"
float_lt 0.05 "$(image_stat "$X11_TMP/env.png" mean)" || fail "XSCREENSAVER_WINDOW: nothing drawn"
[ "$(image_stat "$X11_TMP/outside.png" maxima)" = 0 ] || fail "XSCREENSAVER_WINDOW: drawn outside the window"
kill -TERM "$HACK_PID"
wait_hack_exit 10
expect_clean_exit "XSCREENSAVER_WINDOW"
echo "PASS: root"
