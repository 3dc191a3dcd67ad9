#!/usr/bin/env bash
# The settings store on the real key, checked with Wine's registry tool: a missing key (nothing
# read, nothing saved, the registry error as exit code, a scene timer of period 0), a key holding
# only InstallPath (defaults written at first start), Speed without Mouse, an over-long Text, and
# stored values outside the dialog's ranges.
. "$(dirname "$0")/lib.sh"
wine_setup 640x480

# ---- key missing: settings 0, nothing created, exit code ERROR_FILE_NOT_FOUND ----
reg_clear
start_saver /s
wait_window 30
still_running 4 "missing key"
# Speed 0, ShowTime 0: the scene timer has period 0, so every scene fades out at once and the
# screen stays dark while new scenes keep being made.
shot "$_wine_tmp/dark.png"
max=$(image_stat "$_wine_tmp/dark.png" maxima)
float_lt "$max" 0.2 || fail "missing key: the scene did not fade out at once (max $max)"
still_running 5 "missing key"
xdotool key x
wait_exit 20
[ "$SAVER_EXIT" -eq 2 ] || fail "missing key: exit code $SAVER_EXIT, expected 2 (key not found)"
wine reg query "$KEY" >/dev/null 2>&1 && fail "missing key: the key was created"
scenes=$(frame_log_value scenes)
[ "${scenes:-0}" -ge 2 ] || fail "missing key: ${scenes:-no} scene changes in 9 s with period 0"

# ---- only InstallPath: the first start writes the defaults ----
reg_write s:InstallPath='C:\Program Files\Orvane\'
start_saver /a
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "first start: exit code $SAVER_EXIT"
expect_key s:InstallPath='C:\Program Files\Orvane\' defaults

# ---- Speed without Mouse: Mouse takes its default and is written back ----
mine=(d:Speed=80 d:Fullness=20 d:ShowTime=7 d:Blend=1 d:Show3DText=0 d:TimeMode=0 s:Text=mine)
reg_settings -Mouse "${mine[@]}"
start_saver /a
wait_exit 30
expect_key s:InstallPath='C:\Orvane\' defaults "${mine[@]}"

# ---- a Text of 300 characters is cut to 255 ----
long=$(printf 'L%.0s' $(seq 300))
reg_settings s:Text="$long"
start_saver /a
wait_exit 30
text=$(reg_get Text)
[ "$text" = "${long:0:255}" ] || fail "long text: ${#text} characters written back"

# ---- values outside the dialog's ranges: the saver still runs, draws and ends on input ----
outside=(d:Speed=105 d:Fullness=-7 d:Mouse=1000 d:ShowTime=100000 d:Blend=9 d:Show3DText=5 d:TimeMode=2)
reg_settings "${outside[@]}"
xdotool mousemove 300 200
start_saver /s
wait_window 30
wait_drawn 20
still_running 2 "out-of-range values"
xdotool key x
wait_exit 20
[ "$SAVER_EXIT" -eq 0 ] || fail "out-of-range values: exit code $SAVER_EXIT"
# Stored values are used, not rewritten.
expect_key s:InstallPath='C:\Orvane\' defaults "${outside[@]}"
echo "PASS: registry"
