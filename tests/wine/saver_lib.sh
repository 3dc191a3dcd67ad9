# Helpers for the saver's Wine tests, on top of lib.sh. Source after lib.sh and wine_setup:
#   . tests/wine/lib.sh; . tests/wine/saver_lib.sh; wine_setup; ...
# Every wait here is bounded.

SAVER=${SAVER:-$BUILD_WIN/Orvane.scr}
KEY='HKCU\Software\Kestrin\Orvane v1.2'
[ -f "$SAVER" ] || fail "no saver at $SAVER (build the MinGW tree first)"

# reg_set NAME dword|sz VALUE
reg_set() {
    local type=REG_DWORD
    [ "$2" = sz ] && type=REG_SZ
    wine reg add "$KEY" /v "$1" /t "$type" /d "$3" /f >/dev/null 2>&1 || fail "reg add $1"
}
reg_clear() { wine reg delete "$KEY" /f >/dev/null 2>&1 || true; }
# reg_get NAME: the value as `wine reg query` prints it (0x.. for DWORDs); empty when missing.
reg_get() {
    wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print; exit }'
}
reg_dump() { wine reg query "$KEY" 2>/dev/null | tr -d '\r' | sort; }
# reg_write [d:NAME=NUMBER | s:NAME=TEXT]...: replaces the key by one holding exactly these values
# (one registry import, much faster than one `wine reg add` per value).
reg_write() {
    local f=$_wine_tmp/settings.reg arg name value
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kestrin\\Orvane v1.2]\n' >"$f"
    for arg in "$@"; do
        name=${arg#?:}; value=${name#*=}; name=${name%%=*}
        case $arg in
        d:*) printf '"%s"=dword:%08x\n' "$name" $((value & 0xFFFFFFFF)) >>"$f" ;;
        s:*) value=${value//\\/\\\\}; printf '"%s"="%s"\n' "$name" "${value//\"/\\\"}" >>"$f" ;;
        *) fail "reg_write: $arg" ;;
        esac
    done
    reg_clear
    wine reg import "$f" >/dev/null 2>&1 || fail "reg import"
}
# The settings of a typical installed saver, with changes: reg_settings [d:NAME=N | s:NAME=T]...
reg_settings() {
    reg_write s:InstallPath='C:\Orvane\' d:Speed=70 d:Fullness=60 d:Mouse=10 d:ShowTime=5 d:Blend=0 \
        d:Show3DText=1 d:TimeMode=1 s:Text='Orvane v1.2 (c)' "$@"
}

# frame_log_value NAME: one figure of the saver's frame log (ORVANE_FRAME_LOG), written at its exit.
FRAME_LOG=$_wine_tmp/frames.txt
export ORVANE_FRAME_LOG="Z:${FRAME_LOG//\//\\}"
frame_log_value() { tr -d '\r' <"$FRAME_LOG" | awk -v n="$1" '$1 == n { print $2 }'; }

# start_saver ARGS...: starts the saver in the background; SAVER_PID is the wine launcher's pid.
start_saver() {
    rm -f "$FRAME_LOG"
    wine "$SAVER" "$@" >/dev/null 2>&1 &
    SAVER_PID=$!
}
# wait_exit SECONDS: waits for the saver to end; SAVER_EXIT is its exit code. Fails on timeout.
wait_exit() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$SAVER_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "saver still running after $1 s"
        sleep 0.2
    done
    set +e; wait "$SAVER_PID"; SAVER_EXIT=$?; set -e
}
# still_running SECONDS: the saver must not end within this time.
still_running() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$SAVER_PID" 2>/dev/null || fail "saver ended early: $2"
        sleep 0.2
    done
}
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
# prefix_pid PATTERN: the first Linux process of this test's prefix whose command line matches.
prefix_pid() {
    local p
    for p in $(pgrep -f "$1" || true); do
        if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            echo "$p"
            return
        fi
    done
}
# saver_linux_pid: the Linux process that runs Orvane.scr (empty if none).
saver_linux_pid() { prefix_pid 'Orvane\.scr'; }
# cpu_ticks PID: user + system CPU time of a process in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
stop_saver() { kill "$SAVER_PID" 2>/dev/null || true; wait "$SAVER_PID" 2>/dev/null || true; }

# shot FILE [GEOMETRY]: a screenshot of the whole screen, or of a WxH+X+Y part of it.
shot() {
    if [ -n "${2:-}" ]; then import -window root -crop "$2" +repage "$1"; else import -window root "$1"; fi
}
# image_stat FILE FX: one ImageMagick fx statistic (0..1) of an image, e.g. mean, maxima, standard_deviation.
image_stat() { convert "$1" -format "%[fx:$2]" info:; }
screen_mean() { local f=$_wine_tmp/mean.png; shot "$f"; image_stat "$f" mean; }
# mirror_error FILE flop|flip: mean absolute difference (0..1) between an image and its mirror image.
mirror_error() { convert "$1" \( +clone -"$2" \) -compose difference -composite -colorspace gray -format '%[fx:mean]' info:; }
# float_lt A B: A < B for decimal numbers.
float_lt() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
