# Helpers of the Setup dialog and installer tests; source after lib.sh and wine_setup.
#   install_silently [FOLDER]   runs OrvaneSetup.exe /S; sets $install_path (Windows) and $install_dir (Unix)
#   settings_values             the settings key's values, one "Name=TYPE:value" a line, sorted
#   expect_values "N=T:v" ...   fails unless the key holds exactly these values
#   start_saver ARGS...         starts the installed Orvane.scr in the background
#   wait_saver SECONDS          waits for it to end; sets $saver_status
#   drive SCENARIO              runs dialog_driver on the open dialog and fails when it does

SCR_BUILT=$BUILD_WIN/Orvane.scr
SETUP_EXE=$BUILD_WIN/OrvaneSetup.exe
DRIVER_EXE=$BUILD_WIN/dialog_driver.exe
HELP_CHM=$BUILD_WIN/resources/help/OrvaneHelpFile.chm
ARTEFACTS=$BUILD_WIN/artefacts
SETTINGS_KEY='HKCU\Software\Kestrin\Orvane v1.2'

for f in "$SCR_BUILT" "$SETUP_EXE" "$DRIVER_EXE" "$HELP_CHM"; do
    [ -f "$f" ] || fail "missing $f (build the MinGW tree first)"
done

install_silently() {
    if [ $# -gt 0 ]; then
        timeout 120 wine "$SETUP_EXE" /S "/D=$1" || fail "silent install into $1"
    else
        timeout 120 wine "$SETUP_EXE" /S || fail "silent install"
    fi
    wineserver -w
    install_path=$(wine reg query "$SETTINGS_KEY" /v InstallPath 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *InstallPath *REG_SZ *//p')
    [ -n "$install_path" ] || fail "no InstallPath after installing"
    install_dir=$(winepath -u "$install_path" 2>/dev/null | tr -d '\r')
}

settings_values() {
    wine reg query "$SETTINGS_KEY" 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)    \(.*\)$/\1=\2:\3/p; s/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)$/\1=\2:/p' |
        LC_ALL=C sort
}

expect_values() {
    local expected actual
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    actual=$(settings_values)
    if [ "$expected" != "$actual" ]; then
        echo "expected:"; echo "$expected"; echo "actual:"; echo "$actual"
        fail "settings key differs"
    fi
}

start_saver() {
    wine "$install_dir/Orvane.scr" "$@" &
    saver_pid=$!
}

wait_saver() {
    local limit=$(( $1 * 10 )) i
    for i in $(seq "$limit"); do
        kill -0 "$saver_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$saver_pid" 2>/dev/null; then fail "the saver did not end within $1 s"; fi
    saver_status=0
    wait "$saver_pid" || saver_status=$?
}

drive() {
    local output status=0
    output=$(timeout 180 wine "$DRIVER_EXE" "$@" 2>&1 | tr -d '\r') || status=$?
    echo "$output"
    [ "$status" -eq 0 ] || fail "dialog_driver $* failed"
    driver_output=$output
}
