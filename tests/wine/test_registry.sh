#!/usr/bin/env bash
# The settings store on the real key, checked with Wine's registry tool: a missing key (the
# defaults in memory, a lit scene, nothing created or saved, the registry error as exit code), a key
# holding only InstallPath (defaults written at first start), Speed without Mouse, an over-long
# Text and an over-long Programs folder, and hostile stored values (numbers far out of range, text
# where numbers belong, ShowTime 0 and negative): each time a lit scene within 10 s that a key ends
# within 1 s, the values brought into range and written back so, and the Setup dialog showing and
# storing them in range. A key ends the saver as fast in the middle of a long generation.
. "$(dirname "$0")/lib.sh"
wine_setup 640x480
windows_unmanaged

# lit_and_keyed WHAT: the saver (started) shows a lit scene within 10 s and a key ends it within
# 1 s; SAVER_EXIT is its exit code.
lit_and_keyed() {
    wait_window 30
    wait_drawn 10
    still_running 1 "$1"
    xdotool key x
    window_gone 1 "$1"
    wait_exit 20
    echo "$1: lit, ended $GONE_MS ms after the key"
}

# ---- key missing: the defaults in memory; nothing created, exit code ERROR_FILE_NOT_FOUND ----
reg_clear
xdotool mousemove 300 200
start_saver /s
lit_and_keyed "missing key"
[ "$SAVER_EXIT" -eq 2 ] || fail "missing key: exit code $SAVER_EXIT, expected 2 (key not found)"
wine reg query "$KEY" >/dev/null 2>&1 && fail "missing key: the key was created"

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

# ---- a Programs folder of 300 characters is not cut (that could name another folder): dropped ----
reg_settings s:Programs="C:\\$long"
start_saver /a
wait_exit 30
[ -z "$(reg_get Programs)" ] || fail "long Programs: '$(reg_get Programs)' written back"

# ---- hostile values: the saver runs them brought into range, and writes them back so ----
# Each case: the stored values, then what they become. A text value where a number belongs is read
# as its first four bytes: "100" is 0x00303031.
cases=(
    "d:Fullness=0x7fffffff s:Speed=100 d:Mouse=-5 d:ShowTime=0 d:Blend=9 d:Show3DText=5 d:TimeMode=2"
    "d:Speed=100 d:Fullness=128 d:Mouse=1 d:ShowTime=1 d:Blend=1 d:Show3DText=1 d:TimeMode=1"
    "s:Fullness=100 d:Speed=105 d:Mouse=0 d:ShowTime=-5 d:Blend=-1 d:Show3DText=2 d:TimeMode=-2"
    "d:Speed=100 d:Fullness=128 d:Mouse=1 d:ShowTime=1 d:Blend=0 d:Show3DText=1 d:TimeMode=0"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    read -r -a stored <<<"${cases[i]}"
    read -r -a in_range <<<"${cases[i + 1]}"
    reg_settings "${stored[@]}"
    xdotool mousemove 300 200
    start_saver /s
    lit_and_keyed "hostile values (${cases[i]})"
    [ "$SAVER_EXIT" -eq 0 ] || fail "hostile values: exit code $SAVER_EXIT"
    expect_key s:InstallPath='C:\Orvane\' defaults "${in_range[@]}"
done

# ---- a key ends the saver in the middle of a generation made long on purpose (test-only hooks:
# a program of 20000 plasma records, a minute and more of work) ----
awk 'BEGIN { for (i = 0; i < 20000; i++) print "Plasma 1234 40 512 256 128 255 0 0 0 1" }' >"$_wine_tmp/slow.txt"
wine "$BUILD_WIN/tools/orvane-asm.exe" "Z:${_wine_tmp//\//\\}\\slow.txt" "Z:${_wine_tmp//\//\\}\\slow.isf" >/dev/null 2>&1 ||
    fail "could not assemble the slow program"
reg_settings
xdotool mousemove 300 200
ORVANE_TEST_PROGRAM="Z:${_wine_tmp//\//\\}\\slow.isf" ORVANE_TEST_WORK_BUDGET=18446744073709551615 start_saver /s
wait_window 30
still_running 3 "mid-generation"
[ "$(screen_mean)" = 0 ] || fail "mid-generation: a texture already"
xdotool key x
window_gone 1 "mid-generation"
wait_exit 20
[ "$SAVER_EXIT" -eq 0 ] || fail "mid-generation: exit code $SAVER_EXIT"
echo "mid-generation: ended $GONE_MS ms after the key"

# ---- the Setup dialog shows them in range, and OK stores them ----
read -r -a stored <<<"${cases[0]}"
read -r -a in_range <<<"${cases[1]}"
reg_settings "${stored[@]}"
start_saver /c
drive hostile
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "dialog: exit code $SAVER_EXIT"
expect_key s:InstallPath='C:\Orvane\' defaults "${in_range[@]}"
echo "PASS: registry"
