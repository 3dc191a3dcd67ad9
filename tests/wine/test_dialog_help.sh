#!/usr/bin/env bash
# Help from the Setup dialog under Wine: the Help button and F1 open the installed help file in a
# window titled with the file's title; with no InstallPath nothing opens and the dialog goes on.
# (Wine here has no HTML renderer: the window and its title are what can be seen.)
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"

wine_setup
install_silently
dword() { printf '%s=REG_DWORD:0x%x' "$1" "$2"; }

# First start (Password mode shows nothing): the defaults are written.
start_saver /a 1
wait_saver 30
[ -f "$install_dir/OrvaneHelpFile.chm" ] || fail "InstallPath + OrvaneHelpFile.chm does not name the help file"

start_saver /c
drive help
mkdir -p "$ARTEFACTS"
wait_saver 30
[ "$saver_status" -eq 0 ] || fail "exit code $saver_status after help"
expect_values "InstallPath=REG_SZ:$install_path" "$(dword Speed 69)" "$(dword Fullness 60)" "$(dword Mouse 10)" \
    "$(dword ShowTime 5)" "$(dword Blend 0)" "$(dword Show3DText 1)" "$(dword TimeMode 1)" "Text=REG_SZ:Orvane v1.2 (c)"

# Without InstallPath the help path is empty.
wine reg delete "$SETTINGS_KEY" /v InstallPath /f >/dev/null 2>&1 || fail "delete InstallPath"
start_saver /c
drive help-missing
wait_saver 30
[ "$saver_status" -eq 0 ] || fail "exit code $saver_status after help without InstallPath"
expect_values "$(dword Speed 69)" "$(dword Fullness 60)" "$(dword Mouse 10)" \
    "$(dword ShowTime 6)" "$(dword Blend 0)" "$(dword Show3DText 1)" "$(dword TimeMode 1)" "Text=REG_SZ:Orvane v1.2 (c)"

echo "test_dialog_help: ok"
