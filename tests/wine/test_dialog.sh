#!/usr/bin/env bash
# The Setup dialog under Wine: its template, opening with no argument and with /c, every control
# driven by window messages, and the settings written after OK, Cancel, Escape and the close box.
# The programs folder: Browse… chooses a folder in the standard picker, OK stores it, Reset clears
# it; a key without Programs opens with the field empty.
. "$(dirname "$0")/lib.sh"
wine_setup

drive template "$(winepath -w "$SAVER" | tr -d '\r')"
install_silently
installed=s:InstallPath=$install_path

# No argument: Configure with no owner; the first start writes the defaults before the dialog.
start_saver
drive wait
mkdir -p "$ARTEFACTS"
shot_settled "$ARTEFACTS/setup_dialog.png" || fail "screenshot"
drive main
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "exit code $SAVER_EXIT after OK"
expect_key "$installed" defaults d:Speed=71 d:Fullness=70 d:Mouse=99 d:ShowTime=60 d:Blend=1 s:Text='Hello, Orvane'

# /c: reopened, the text field follows Time Mode again; Cancel keeps the changes.
start_saver /c
drive reopen
typed=$(echo "$driver_output" | sed -n 's/^typed //p')
[ -n "$typed" ] || fail "driver did not report the typed length"
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "exit code $SAVER_EXIT after Cancel"
expect_key "$installed" defaults d:Speed=71 d:Fullness=70 d:Mouse=99 d:ShowTime=60 d:TimeMode=0 \
    s:Text="$(printf 'W%.0s' $(seq "$typed"))"

# Escape; a text set longer than the buffer is kept to 255 characters.
start_saver -C
drive longtext-escape
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "exit code $SAVER_EXIT after Escape"
long=s:Text=$(printf 'x%.0s' $(seq 255))
expect_key "$installed" defaults d:Speed=71 d:Fullness=70 d:Mouse=99 d:ShowTime=59 d:TimeMode=0 "$long"

# The close box.
start_saver /c 0
drive closebox
wait_exit 30
expect_key "$installed" defaults d:Speed=71 d:Fullness=70 d:Mouse=7 d:ShowTime=59 d:TimeMode=0 "$long"

# /c alone: owned by and centred on the foreground window.
drive centre "$install_path\\Orvane.scr"
kept=(d:Speed=71 d:Fullness=70 d:Mouse=7 d:ShowTime=59 d:TimeMode=0 "$long")

# The programs folder: Browse… and the picker choose a folder; the built-in program left out; OK.
mkdir -p "$WINEPREFIX/drive_c/My Textures"
start_saver /c
drive programs-browse 'C:\My Textures'
wait_exit 30
expect_key "$installed" defaults "${kept[@]}" s:Programs='C:\My Textures' d:Embedded=0
# Reset clears the folder (and the bars); the checkbox stays.
start_saver /c
drive programs-reset 'C:\My Textures'
wait_exit 30
expect_key "$installed" defaults d:TimeMode=0 "$long" s:Programs= d:Embedded=0
# A key without Programs: the field opens empty and takes no more than the setting holds (kept by
# Cancel, as every change is).
reg_write "$installed" defaults -Programs -Embedded
start_saver /c
drive programs-none
wait_exit 30
expect_key "$installed" defaults s:Programs="$(printf 'p%.0s' $(seq 255))"

# No settings key: zeros shown, nothing kept, the registry error is the exit code.
reg_clear
start_saver /c
drive nokey
wait_exit 30
[ "$SAVER_EXIT" -eq 2 ] || fail "exit code $SAVER_EXIT with no key, expected 2"
if wine reg query "$KEY" >/dev/null 2>&1; then fail "the saver created its key"; fi

echo "test_dialog: ok"
