# shellcheck shell=bash
# The one library of the tests that run the Windows build under Wine on Xvfb. Source it, then call
# wine_setup before anything else touches Wine (Wine refuses to run until then):
#   . "$(dirname "$0")/lib.sh"; wine_setup [WIDTHxHEIGHT | --no-display]; ...   (cleanup on exit)
# Gives $BUILD_WIN (the MinGW build), $DISPLAY (a private Xvfb) and $WINEPREFIX (a fresh prefix).
#
# Registry values are written d:NAME=NUMBER (REG_DWORD) or s:NAME=TEXT (REG_SZ). In a list of them
# the word `defaults` stands for every setting's default (settings_defaults.sh, written by the build
# from the settings table), -NAME drops a value, and a later value replaces an earlier one.
#   reg_write VALUE...       the settings key holds exactly these values
#   reg_settings VALUE...    an installed key: InstallPath C:\Orvane\, the defaults, then VALUE...
#   expect_key VALUE...      fails unless the key holds exactly these values
#   reg_get NAME / reg_dump / reg_clear   one value (0x.. for numbers) / all, sorted / no key
# The saver:    start_saver ARGS (the built Orvane.scr, or the installed one after install_silently),
#               wait_exit SECONDS ($SAVER_EXIT), still_running SECONDS WHAT, stop_saver,
#               saver_windows, wait_window SECONDS, wait_drawn SECONDS, frame_log_value NAME,
#               window_gone SECONDS WHAT (the window goes within this time after input: GONE_MS),
#               windows_unmanaged (before timing the end: no wait for a window manager)
# Installer:    install_silently [FOLDER]   sets $install_path (Windows) and $install_dir (Unix)
# Dialog:       drive SCENARIO [ARG]        runs dialog_driver.exe; its output in $driver_output
# Screen:       shot FILE [GEOMETRY], shot_settled FILE, image_stat FILE FX, screen_mean,
#               mirror_error FILE flop|flip
# Processes:    prefix_pid PATTERN, saver_linux_pid, cpu_ticks PID;  float_lt A B;  fail MESSAGE
# (shot, image_stat, mirror_error, cpu_ticks, float_lt and fail come from tests/lib/e2e.sh)
# Each script ends only what it started: its own Xvfb by pid and its own prefix's wineserver.
# With pipefail, `producer | grep -q` fails when grep stops reading early: grep a here-string instead.
set -euo pipefail

ORVANE_ROOT=${ORVANE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
# Xvfb, screenshots and their measures, waiting for a process, fail: shared with tests/x11/.
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_WIN=${BUILD_WIN:-$ORVANE_ROOT/build/mingw}
SAVER=$BUILD_WIN/Orvane.scr
SETUP_EXE=$BUILD_WIN/OrvaneSetup.exe
DRIVER_EXE=$BUILD_WIN/dialog_driver.exe
HOST_EXE=$BUILD_WIN/host_window.exe
HELP_CHM=$BUILD_WIN/resources/help/OrvaneHelpFile.chm
ARTEFACTS=$BUILD_WIN/artefacts
KEY='HKCU\Software\Kestrin\Orvane v1.2'
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

_wine_tmp=""
_xvfb_pid=""
_own_prefix=""

need() { local f; for f in "$@"; do [ -f "$f" ] || fail "missing $f (build the MinGW tree first)"; done; }

# Wine only ever runs in this test's own prefix, never in the default one.
_own_prefix_only() {
    [ -n "$_own_prefix" ] && [ "${WINEPREFIX:-}" = "$_own_prefix" ] ||
        fail "Wine called outside the test's own prefix (call wine_setup first)"
}
wine() { _own_prefix_only; command wine "$@"; }
wineserver() { _own_prefix_only; command wineserver "$@"; }
winepath() { _own_prefix_only; command winepath "$@"; }

wine_cleanup() {
    if [ -n "$_own_prefix" ] && [ -d "$_own_prefix" ]; then WINEPREFIX=$_own_prefix command wineserver -k 2>/dev/null || true; fi
    stop_xvfb
    if [ -n "$_wine_tmp" ]; then rm -rf "$_wine_tmp"; fi
}

# wine_setup [WIDTHxHEIGHT | --no-display]: a private Xvfb (1024x768 unless told) and a fresh prefix.
wine_setup() {
    local geometry=${1:-1024x768}
    _wine_tmp=$(mktemp -d /tmp/orvane-wine.XXXXXX)
    trap wine_cleanup EXIT
    if [ "$geometry" != --no-display ]; then
        start_xvfb "$geometry"
        _xvfb_pid=$XVFB_PID
    fi
    _own_prefix=$_wine_tmp/prefix
    export WINEPREFIX=$_own_prefix
    wine_fresh_prefix "$WINEPREFIX"
    FRAME_LOG=$_wine_tmp/frames.txt
    export ORVANE_FRAME_LOG="Z:${FRAME_LOG//\//\\}"
}

# Booting a prefix costs half a minute; each test gets a copy of one booted template instead
# (made once per machine under a lock, kept in /tmp until the machine goes).
ORVANE_WINE_TEMPLATE=${ORVANE_WINE_TEMPLATE:-/tmp/orvane-wine-template-$(id -u)}
wine_fresh_prefix() {
    local target=$1
    (
        flock 9
        if [ ! -f "$ORVANE_WINE_TEMPLATE/.booted" ]; then
            rm -rf "$ORVANE_WINE_TEMPLATE"
            WINEPREFIX=$ORVANE_WINE_TEMPLATE command wineboot -i >/dev/null 2>&1
            WINEPREFIX=$ORVANE_WINE_TEMPLATE command wineserver -w
            touch "$ORVANE_WINE_TEMPLATE/.booted"
        fi
    ) 9>"$ORVANE_WINE_TEMPLATE.lock"
    cp -a "$ORVANE_WINE_TEMPLATE" "$target"
    rm -f "$target/.booted"
}

# ---- the settings key ----

# _collect_values VALUE...: the list in _VALUES, `defaults` and -NAME resolved, later values winning.
_collect_values() {
    _VALUES=()
    local arg d
    for arg in "$@"; do
        case $arg in
        defaults)
            if [ -z "${SETTING_DEFAULTS+x}" ]; then
                need "$BUILD_WIN/settings_defaults.sh"
                . "$BUILD_WIN/settings_defaults.sh"
            fi
            for d in "${SETTING_DEFAULTS[@]}"; do _put_value "$d"; done
            ;;
        -*) _drop_value "${arg#-}" ;;
        [ds]:*=*) _put_value "$arg" ;;
        *) fail "not a registry value: $arg" ;;
        esac
    done
}
_value_name() { local n=${1#?:}; echo "${n%%=*}"; }
_put_value() {
    local name i
    name=$(_value_name "$1")
    for i in "${!_VALUES[@]}"; do
        if [ "$(_value_name "${_VALUES[$i]}")" = "$name" ]; then _VALUES[$i]=$1; return; fi
    done
    _VALUES+=("$1")
}
_drop_value() {
    local kept=() v
    for v in "${_VALUES[@]}"; do [ "$(_value_name "$v")" = "$1" ] || kept+=("$v"); done
    _VALUES=("${kept[@]}")
}

reg_clear() { wine reg delete "$KEY" /f >/dev/null 2>&1 || true; }
reg_write() {
    _collect_values "$@"
    local f=$_wine_tmp/settings.reg v name value
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kestrin\\Orvane v1.2]\n' >"$f"
    for v in "${_VALUES[@]}"; do
        name=$(_value_name "$v")
        value=${v#*=}
        case $v in
        d:*) printf '"%s"=dword:%08x\n' "$name" $((value & 0xFFFFFFFF)) >>"$f" ;;
        s:*) value=${value//\\/\\\\}; printf '"%s"="%s"\n' "$name" "${value//\"/\\\"}" >>"$f" ;;
        esac
    done
    reg_clear
    wine reg import "$f" >/dev/null 2>&1 || fail "reg import"
}
reg_settings() { reg_write s:InstallPath='C:\Orvane\' defaults "$@"; }

# reg_get NAME: the value as `wine reg query` prints it (0x.. for DWORDs); empty when missing.
reg_get() {
    wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' |
        awk -v n="$1" '$1 == n && !found { found = 1; $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
# reg_dump: the key's values, one NAME=TYPE:value a line, sorted.
reg_dump() {
    wine reg query "$KEY" 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)    \(.*\)$/\1=\2:\3/p; s/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)$/\1=\2:/p' |
        LC_ALL=C sort
}
expect_key() {
    _collect_values "$@"
    local v expected actual
    expected=$(for v in "${_VALUES[@]}"; do
        case $v in
        d:*) printf '%s=REG_DWORD:0x%x\n' "$(_value_name "$v")" $((${v#*=} & 0xFFFFFFFF)) ;;
        s:*) printf '%s=REG_SZ:%s\n' "$(_value_name "$v")" "${v#*=}" ;;
        esac
    done | LC_ALL=C sort)
    actual=$(reg_dump)
    if [ "$expected" != "$actual" ]; then
        echo "expected:"; echo "$expected"; echo "actual:"; echo "$actual"
        fail "settings key differs"
    fi
}

# ---- the saver ----

# frame_log_value NAME: one figure of the saver's frame log (ORVANE_FRAME_LOG), written at its exit.
frame_log_value() { tr -d '\r' <"$FRAME_LOG" | awk -v n="$1" '$1 == n { print $2 }'; }

# start_saver ARGS...: starts the saver in the background; SAVER_PID is the wine launcher's pid.
start_saver() {
    need "$SAVER"
    rm -f "$FRAME_LOG"
    wine "$SAVER" "$@" >/dev/null 2>&1 &
    SAVER_PID=$!
}
# wait_exit SECONDS: waits for the saver to end; SAVER_EXIT is its exit code. Fails on timeout.
wait_exit() {
    wait_pid_exit "$SAVER_PID" "$1" saver
    SAVER_EXIT=$WAITED_EXIT
}
# still_running SECONDS WHAT: the saver must not end within this time.
still_running() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$SAVER_PID" 2>/dev/null || fail "saver ended early: $2"
        sleep 0.2
    done
}
stop_saver() { kill "$SAVER_PID" 2>/dev/null || true; wait "$SAVER_PID" 2>/dev/null || true; }
# saver_windows: X ids of Wine's windows titled exactly "Orvane".
saver_windows() { xdotool search --name '^Orvane$' 2>/dev/null || true; }
# wait_window SECONDS: waits until the saver's window exists.
wait_window() {
    local deadline=$((SECONDS + $1))
    until [ -n "$(saver_windows)" ]; do
        [ $SECONDS -lt $deadline ] || fail "no saver window after $1 s"
        sleep 0.1
    done
}
# wait_drawn SECONDS: waits until the screen is no longer black (the fade-in has begun).
wait_drawn() {
    local deadline=$((SECONDS + $1))
    while [ "$(screen_mean)" = 0 ]; do
        [ $SECONDS -lt $deadline ] || fail "screen still black after $1 s"
        sleep 0.2
    done
}

# windows_unmanaged: Wine's windows take no window manager's part. Xvfb has no window manager, and
# Wine waits up to 2 s for one to withdraw a managed window when it is hidden (on a desktop the
# manager answers at once), so a test that times the end of the saver calls this first.
windows_unmanaged() { wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1; }

# window_gone SECONDS WHAT: the saver's window must go within SECONDS (a decimal) of this call;
# GONE_MS is how long it took.
window_gone() {
    local start now
    start=$(date +%s%N)
    while [ -n "$(saver_windows)" ]; do
        now=$(date +%s%N)
        float_lt $(((now - start) / 1000000)) "$(awk -v s="$1" 'BEGIN { print s * 1000 }')" ||
            fail "$2: the window still there after $1 s"
        sleep 0.02
    done
    GONE_MS=$((($(date +%s%N) - start) / 1000000))
}

# ---- installer and Setup dialog ----

# install_silently [FOLDER]: runs OrvaneSetup.exe /S; start_saver then runs the installed saver.
install_silently() {
    need "$SETUP_EXE" "$HELP_CHM"
    if [ $# -gt 0 ]; then
        timeout 120 wine "$SETUP_EXE" /S "/D=$1" || fail "silent install into $1"
    else
        timeout 120 wine "$SETUP_EXE" /S || fail "silent install"
    fi
    wineserver -w
    install_path=$(reg_get InstallPath)
    [ -n "$install_path" ] || fail "no InstallPath after installing"
    install_dir=$(winepath -u "$install_path" 2>/dev/null | tr -d '\r')
    SAVER=$install_dir/Orvane.scr
}

# drive SCENARIO [ARG]: dialog_driver.exe on the open dialog (see dialog_driver.cpp); fails when it does.
drive() {
    need "$DRIVER_EXE"
    local output status=0
    output=$(timeout 180 wine "$DRIVER_EXE" "$@" 2>&1 | tr -d '\r') || status=$?
    echo "$output"
    [ "$status" -eq 0 ] || fail "dialog_driver $* failed"
    driver_output=$output
}

# ---- screen and processes ----

# shot_settled FILE: a screenshot once two in a row agree (windows fully painted), at most 10 s on.
shot_settled() {
    local previous=$_wine_tmp/settled.png deadline=$((SECONDS + 10))
    shot "$previous"
    while :; do
        sleep 0.3
        shot "$1"
        [ "$(compare -metric AE "$previous" "$1" null: 2>&1 || true)" = 0 ] && return
        [ $SECONDS -lt $deadline ] || return
        cp "$1" "$previous"
    done
}
screen_mean() { local f=$_wine_tmp/mean.png; shot "$f"; image_stat "$f" mean; }

# prefix_pid PATTERN: the first Linux process of this test's prefix whose command line matches.
prefix_pid() {
    local p
    for p in $(pgrep -f "$1" || true); do
        if grep -qx "WINEPREFIX=$WINEPREFIX" <<<"$(tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null)"; then
            echo "$p"
            return
        fi
    done
}
# saver_linux_pid: the Linux process that runs Orvane.scr (empty if none).
saver_linux_pid() { prefix_pid 'Orvane\.scr'; }
