#!/usr/bin/env bash
# Without --root or --window-id the hack opens its own top-level window "Orvane", 1024x768 and
# resizable (the scene follows the new size); q, Escape or a window manager's close request end it
# with exit status 0, other keys and the mouse do not; --fullscreen covers the screen.
. "$(dirname "$0")/lib.sh"
x11_setup 1040x780
start_host 16x16  # only to send the close request

hack_window() {
    local deadline=$((SECONDS + 60)) id=""
    until id=$(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -1) && [ -n "$id" ]; do
        kill -0 "$HACK_PID" 2>/dev/null || fail "hack ended: $(head -c 2000 "$X11_TMP/hack.err")"
        [ $SECONDS -lt $deadline ] || fail "no window titled Orvane"
        sleep 0.2
    done
    echo "$id"
}
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print w "x" h "+" x "+" y}'; }

# ---- 1024x768 at the top-left, lit, symmetric; q ends it, after a key and a click that do not ----
start_hack --speed 100 --no-time-mode --text .
id=$(hack_window)
[ "$(geometry "$id")" = "1024x768+0+0" ] || fail "own window: geometry $(geometry "$id")"
wait_lit 60 1024x768+0+0
shot "$X11_TMP/own.png" 1024x768+0+0
expect_scene "$X11_TMP/own.png" 410x308+307+230 "own window"
xdotool mousemove 500 400 key x click 1 mousemove 10 10
still_running 2 "other keys and the mouse"
xdotool windowsize "$id" 640 480
still_running 2 "resized"
shot "$X11_TMP/resized.png" 640x480+0+0
expect_scene "$X11_TMP/resized.png" 256x192+192+144 "own window, resized"
xdotool mousemove 300 200 key q
wait_hack_exit 10
expect_clean_exit "q"

# ---- Escape (the window takes keys as soon as it is there) ----
start_hack --speed 100
hack_window >/dev/null
xdotool mousemove 500 400 key Escape
wait_hack_exit 10
expect_clean_exit "Escape"

# ---- the window manager's close request; --fullscreen ----
start_hack --fullscreen --speed 100
id=$(hack_window)
[ "$(geometry "$id")" = "1040x780+0+0" ] || fail "--fullscreen: geometry $(geometry "$id")"
host_command close "$id"
wait_hack_exit 10
expect_clean_exit "close request"
echo "PASS: own window"
