#!/usr/bin/env bash
# --window-id: the hack draws into a window the test made (as the settings dialog's preview does):
# after the fade-in the window is lit and mirror-symmetric about its centre lines away from the
# text; it follows the window's size; keys and the mouse do not end it; destroying the window
# ends it with exit status 0 and nothing on stderr. Then the same with a window whose visual has
# no depth buffer for GL: the hack draws into a child window of its own instead.
. "$(dirname "$0")/lib.sh"
x11_setup 1024x768

# run_case NAME CHILDREN HOST_ARGS...: CHILDREN is how many windows the hack adds inside the host's.
run_case() {
    local name=$1 children=$2
    shift 2
    start_host 400x300 "$@"
    start_hack --window-id "$HOST_ID" --speed 100 --no-time-mode --text .
    wait_lit 60 400x300+0+0
    shot "$X11_TMP/lit.png" 400x300+0+0
    expect_scene "$X11_TMP/lit.png" 160x120+120+90 "$name"
    found=$(xwininfo -id "$HOST_ID" -children | awk '/child(ren)?[:.]/ { print ($1 == "no" ? 0 : $1) }')
    [ "$found" = "$children" ] || fail "$name: $found windows inside the host's, expected $children"

    xdotool mousemove 200 150 key q key Escape click 1 2>/dev/null || true
    host_command resize 360 200
    still_running 2 "$name: input or resize"
    shot "$X11_TMP/resized.png" 360x200+0+0
    expect_scene "$X11_TMP/resized.png" 144x80+108+60 "$name, resized"

    host_command destroy
    wait_hack_exit 10
    expect_clean_exit "$name: window destroyed"
    stop_host
}

run_case "default visual" 0
run_case "visual without GL depth" 1 --no-gl-depth
echo "PASS: window-id"
