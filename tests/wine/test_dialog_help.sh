#!/usr/bin/env bash
# Help from the Setup dialog under Wine: the Help button and F1 open the installed help file in a
# window titled with the file's title; with no InstallPath nothing opens and the dialog goes on.
# (Wine here has no HTML renderer: the window and its title are what can be seen.)
. "$(dirname "$0")/lib.sh"
wine_setup
install_silently
programs=s:Programs=${install_path}Programs  # the installer's folder, which the first start keeps

# First start (Password mode shows nothing): the defaults are written.
start_saver /a 1
wait_exit 30
[ -f "$install_dir/OrvaneHelpFile.chm" ] || fail "InstallPath + OrvaneHelpFile.chm does not name the help file"

start_saver /c
drive help
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "exit code $SAVER_EXIT after help"
expect_key s:InstallPath="$install_path" defaults "$programs" d:Speed=69

# Without InstallPath the help path is empty.
wine reg delete "$KEY" /v InstallPath /f >/dev/null 2>&1 || fail "delete InstallPath"
start_saver /c
drive help-missing
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "exit code $SAVER_EXIT after help without InstallPath"
expect_key defaults "$programs" d:Speed=69 d:ShowTime=6

echo "test_dialog_help: ok"
