#!/usr/bin/env bash
# The Setup dialog under Wine: its template, opening with no argument and with /c, every control
# driven by window messages, and the settings written after OK, Cancel, Escape and the close box.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"

drive template "$(winepath -w "$SCR_BUILT" 2>/dev/null | tr -d '\r')"

wine_setup
install_silently
d=$(printf 'REG_DWORD:0x%x' 0)  # shorthand check of the format below
[ "$d" = "REG_DWORD:0x0" ] || fail "printf"
dword() { printf '%s=REG_DWORD:0x%x' "$1" "$2"; }
path_value="InstallPath=REG_SZ:$install_path"

# No argument: Configure with no owner; the first start writes the defaults before the dialog.
start_saver
drive wait
mkdir -p "$ARTEFACTS"
import -window root "$ARTEFACTS/setup_dialog.png" || fail "screenshot"
drive main
wait_saver 30
[ "$saver_status" -eq 0 ] || fail "exit code $saver_status after OK"
expect_values "$path_value" "$(dword Speed 71)" "$(dword Fullness 70)" "$(dword Mouse 99)" "$(dword ShowTime 60)" \
    "$(dword Blend 1)" "$(dword Show3DText 1)" "$(dword TimeMode 1)" "Text=REG_SZ:Hello, Orvane"

# /c: reopened, the text field follows Time Mode again; Cancel keeps the changes.
start_saver /c
drive reopen
typed=$(echo "$driver_output" | sed -n 's/^typed //p')
[ -n "$typed" ] || fail "driver did not report the typed length"
wait_saver 30
[ "$saver_status" -eq 0 ] || fail "exit code $saver_status after Cancel"
expect_values "$path_value" "$(dword Speed 71)" "$(dword Fullness 70)" "$(dword Mouse 99)" "$(dword ShowTime 60)" \
    "$(dword Blend 0)" "$(dword Show3DText 1)" "$(dword TimeMode 0)" "Text=REG_SZ:$(printf 'W%.0s' $(seq "$typed"))"

# Escape; a text set longer than the buffer is kept to 255 characters.
start_saver -C
drive longtext-escape
wait_saver 30
[ "$saver_status" -eq 0 ] || fail "exit code $saver_status after Escape"
expect_values "$path_value" "$(dword Speed 71)" "$(dword Fullness 70)" "$(dword Mouse 99)" "$(dword ShowTime 59)" \
    "$(dword Blend 0)" "$(dword Show3DText 1)" "$(dword TimeMode 0)" "Text=REG_SZ:$(printf 'x%.0s' $(seq 255))"

# The close box.
start_saver /c 0
drive closebox
wait_saver 30
expect_values "$path_value" "$(dword Speed 71)" "$(dword Fullness 70)" "$(dword Mouse 7)" "$(dword ShowTime 59)" \
    "$(dword Blend 0)" "$(dword Show3DText 1)" "$(dword TimeMode 0)" "Text=REG_SZ:$(printf 'x%.0s' $(seq 255))"

# /c alone: owned by and centred on the foreground window.
drive centre "$install_path\\Orvane.scr"

# No settings key: zeros shown, nothing kept, the registry error is the exit code.
wine reg delete "$SETTINGS_KEY" /f >/dev/null 2>&1 || fail "delete the key"
start_saver /c
drive nokey
wait_saver 30
[ "$saver_status" -eq 2 ] || fail "exit code $saver_status with no key, expected 2"
if wine reg query "$SETTINGS_KEY" >/dev/null 2>&1; then fail "the saver created its key"; fi

echo "test_dialog: ok"
