#!/usr/bin/env bash
# What ends orvane-wayland on a headless sway, each with exit status 0 and nothing on stderr:
# a key (wtype); a button (swaymsg seat - cursor press); pointer travel beyond --mouse, counted
# along the axes from where the pointer first was, while travel up to it does not; SIGINT and
# SIGHUP. The frame log says which input ended the run.
. "$(dirname "$0")/lib.sh"
wl_setup 640x480
args=(--speed 100 --no-time-mode --text .)

# expect_end WHAT ENDED_BY: the run ends within 10 s, cleanly, for the reason given.
expect_end() {
    wait_saver_exit 10
    expect_clean_exit "$1"
    [ "$(frame_log_value ended_by)" = "$2" ] || fail "$1: ended by '$(frame_log_value ended_by)', not $2"
    echo "$1: ended by $2"
}

# ---- pointer travel: 6 + 4 = 10 pixels from the anchor is not more than --mouse 10; one more is ----
start_saver "${args[@]}" --mouse 10
wait_lit HEADLESS-1 90  # mapped: the pointer entered the surface, which records the anchor
sway_cmd seat - cursor move 6 4
still_running 2 "travel of 10 with --mouse 10"
sway_cmd seat - cursor move 1 0
expect_end "travel of 11 with --mouse 10" pointer

# ---- a key, as swayidle's user would press one (the virtual keyboard exists before it types) ----
start_saver "${args[@]}"
wait_lit HEADLESS-1 90
as_user wtype -s 400 x
expect_end "a key" key

# ---- a button ----
start_saver "${args[@]}"
wait_lit HEADLESS-1 90
sway_cmd seat - cursor press button1
expect_end "a button" button
sway_cmd seat - cursor release button1

# ---- SIGINT and SIGHUP, as a terminal or a session ending sends them ----
for signal in INT HUP; do
    start_saver "${args[@]}"
    wait_lit HEADLESS-1 90
    kill -"$signal" "$SAVER_PID"
    expect_end "SIG$signal" signal
done
echo "PASS: input"
