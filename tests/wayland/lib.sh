# Shared set-up for orvane-wayland's end-to-end tests on a headless sway (or weston). Source it:
#   . tests/wayland/lib.sh; wl_setup; ...   (wl_cleanup runs on exit)
# sway refuses to run as root, so the test makes an unprivileged user with its own
# XDG_RUNTIME_DIR and runs the compositor (headless backend, pixman renderer) and every client as
# that user; clients render with Mesa's llvmpipe. A virtual pointer (wl_virtual_pointer) gives the
# seat a pointer, which `swaymsg seat - cursor ...` then moves and presses. Every wait is bounded.
#   wl_setup [WxH]          the user, sway with HEADLESS-1 at that size, the virtual pointer
#   wl_setup_weston [WxH]   the user and weston's desktop shell on one output of that size, with
#                           no panel and a black background: no layer shell, no seat
#   $SAVER                  the program (default: the sanitizer build's orvane-wayland, run with
#                           LeakSanitizer; Mesa's driver preloaded as in tests/x11/lib.sh)
#   as_user CMD...          a command as the test's user in the compositor's environment
#   as_user_bg CMD...       the same in the background; $! is the command's own pid
#   sway_cmd ARGS...        swaymsg
#   use_saver PATH          from now on run this build of orvane-wayland (e.g. the release one)
#   start_saver ARGS...     orvane-wayland in the background: SAVER_PID; stderr in $WL_TMP/saver.err
#   wait_saver_exit SECONDS SAVER_EXIT; fails on timeout
#   still_running SECONDS WHAT   the saver must not end within this time
#   grab OUTPUT FILE        a screenshot of one output (grim; weston: its screenshooter, its one output)
#   wait_lit OUTPUT SECONDS waits until the output shows a lit scene, then 1.5 s more
#   wait_dark OUTPUT SECONDS   waits until the output is dark (a scene change's fade)
#   expect_scene FILE BOX WHAT   lit, not flat, mirror-symmetric outside BOX (WxH+X+Y)
#   expect_clean_exit WHAT  exit status 0 and nothing on stderr
#   frame_log_value NAME    one figure of the saver's frame log, written at exit
# WL_KEEP=1 keeps $WL_TMP (screenshots, logs) for a look after a failure.
set -euo pipefail

ORVANE_ROOT=${ORVANE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_NATIVE=${BUILD_NATIVE:-$ORVANE_ROOT/build/asan}
SAVER=${SAVER:-$BUILD_NATIVE/orvane-wayland}
VIRTUAL_POINTER=${VIRTUAL_POINTER:-$BUILD_NATIVE/tests/wayland/wl_virtual_pointer}
[ -x "$SAVER" ] || { echo "FAIL: no orvane-wayland at $SAVER (build the native tree first)" >&2; exit 1; }
skip_unless_root "wayland: creating the test's user"
need_tools() {
    local tool
    for tool in "$@"; do command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"; done
}
need_tools setpriv

# As in tests/x11/lib.sh: the sanitizer's runtime first, then Mesa's driver, never unloaded, so
# that its allocations keep its name for the suppressions.
_lsan_options=${LSAN_OPTIONS:-}  # the default names the suppressions' copy (wl_setup)
_preload=""
if ldd "$SAVER" | grep libasan >/dev/null; then
    _driver=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
    [ -f "$_driver" ] && _preload="$(gcc -print-file-name=libasan.so) $_driver"
fi

WL_TMP=""
WL_USER=""
WL_COMPOSITOR=""  # sway or weston, set by the set-up
SAVER_PID=""
_compositor_pid=""
_pointer_pid=""
_user_pids=()  # other processes of the test's user that a test started (add_user_pid)

add_user_pid() { _user_pids+=("$1"); }

# The command line that runs "$@" as the test's user, in _USER_CMD; the compositor's own variables
# only once it is there (sway takes an empty SWAYSOCK as its path).
_user_command() {
    local compositor=()
    [ -z "${WL_SOCKET:-}" ] || compositor+=(WAYLAND_DISPLAY="$WL_SOCKET")
    [ -z "${SWAYSOCK:-}" ] || compositor+=(SWAYSOCK="$SWAYSOCK")
    _USER_CMD=(setpriv --reuid "$WL_USER" --regid "$WL_USER" --init-groups --reset-env
        env HOME="$WL_HOME" XDG_RUNTIME_DIR="$WL_RUN" LIBGL_ALWAYS_SOFTWARE=1 PATH=/usr/sbin:/usr/bin:/sbin:/bin
        "${compositor[@]}" "$@")
}
as_user() { _user_command "$@"; "${_USER_CMD[@]}"; }
# In the background: setpriv and env replace themselves, so $! is the command's own pid and a
# signal sent to it reaches the command itself. Standard input stays the caller's (a background
# command would otherwise read /dev/null).
as_user_bg() { _user_command "$@"; "${_USER_CMD[@]}" <&0 & }

sway_cmd() { as_user swaymsg "$@" >/dev/null; }

_stop() {
    if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi
}

wl_cleanup() {
    _stop "$SAVER_PID"
    local p
    for p in "${_user_pids[@]}"; do _stop "$p"; done
    if [ -n "$_pointer_pid" ]; then exec 9>&- || true; _stop "$_pointer_pid"; fi
    _stop "$_compositor_pid"
    if [ -n "$WL_USER" ] && id "$WL_USER" >/dev/null 2>&1; then userdel -r -f "$WL_USER" 2>/dev/null || true; fi
    if [ -n "$WL_TMP" ] && [ -z "${WL_KEEP:-}" ]; then rm -rf "$WL_TMP"; fi
}

# The test's folder and user, with its XDG_RUNTIME_DIR.
_make_user() {
    WL_TMP=$(mktemp -d /tmp/orvane-wayland.XXXXXX)
    trap wl_cleanup EXIT
    chmod 755 "$WL_TMP"
    WL_USER=orvanewl$$
    useradd -m "$WL_USER"
    WL_HOME=$(getent passwd "$WL_USER" | cut -d: -f6)
    WL_RUN=$WL_TMP/run
    mkdir -m 700 "$WL_RUN"
    chown "$WL_USER:" "$WL_RUN"
}

# _wait_socket PATTERN: the compositor's socket in WL_RUN whose name matches (grep -E): WL_SOCKET.
_wait_socket() {
    local deadline=$((SECONDS + 30)) socket
    until socket=$(ls "$WL_RUN" 2>/dev/null | grep -E "$1" | head -1) && [ -n "$socket" ]; do
        kill -0 "$_compositor_pid" 2>/dev/null ||
            fail "$WL_COMPOSITOR did not start: $(tail -5 "$WL_TMP/$WL_COMPOSITOR.log")"
        [ $SECONDS -lt $deadline ] || fail "no $WL_COMPOSITOR socket after 30 s"
        sleep 0.1
    done
    WL_SOCKET=$socket
}

# The test's user runs copies of the programs: the tree may lie where only root can read.
_copy_programs() {
    mkdir -p "$WL_TMP/bin"
    cp "$SAVER" "$WL_TMP/bin/orvane-wayland"
    cp "$ORVANE_ROOT/tests/x11/lsan.supp" "$WL_TMP/bin/lsan.supp"
    chmod -R a+rX "$WL_TMP/bin"
    SAVER=$WL_TMP/bin/orvane-wayland
    LSAN_OPTIONS=${_lsan_options:-suppressions=$WL_TMP/bin/lsan.supp:print_suppressions=0}
    export ORVANE_FRAME_LOG=$WL_RUN/frames.txt
}

wl_setup() {
    need_tools sway swaymsg grim wtype
    _make_user
    WL_COMPOSITOR=sway
    cat >"$WL_TMP/sway.conf" <<CONF
output HEADLESS-1 resolution ${1:-1024x768} position 0 0
default_border none
CONF
    chmod 644 "$WL_TMP/sway.conf"
    as_user_bg env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$WL_TMP/sway.conf" >"$WL_TMP/sway.log" 2>&1
    _compositor_pid=$!
    _wait_socket '^wayland-[0-9]+$'
    local deadline=$((SECONDS + 30)) sock
    until sock=$(ls "$WL_RUN"/sway-ipc.*.sock 2>/dev/null | head -1) && [ -n "$sock" ]; do
        [ $SECONDS -lt $deadline ] || fail "no sway IPC socket after 30 s"
        sleep 0.1
    done
    SWAYSOCK=$sock
    until as_user swaymsg -t get_version >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "sway does not answer on $SWAYSOCK"
        sleep 0.1
    done
    _copy_programs
    cp "$VIRTUAL_POINTER" "$WL_TMP/bin/wl_virtual_pointer"
    chmod a+rx "$WL_TMP/bin/wl_virtual_pointer"
    # The helper holds its pointer until its input closes: our end of the pipe, opened first
    # (read-write, which does not wait for a reader) and closed in wl_cleanup.
    mkfifo "$WL_TMP/pointer.in"
    exec 9<>"$WL_TMP/pointer.in"
    as_user_bg "$WL_TMP/bin/wl_virtual_pointer" <"$WL_TMP/pointer.in" >"$WL_TMP/pointer.out" 2>&1
    _pointer_pid=$!
    until grep -q ready "$WL_TMP/pointer.out"; do
        kill -0 "$_pointer_pid" 2>/dev/null || fail "virtual pointer: $(cat "$WL_TMP/pointer.out")"
        [ $SECONDS -lt $deadline ] || fail "virtual pointer not ready"
        sleep 0.1
    done
}

# Weston's screenshooter (allowed by --debug) writes into its working folder: shots/, the user's.
wl_setup_weston() {
    need_tools weston weston-screenshooter
    _make_user
    WL_COMPOSITOR=weston
    local size=${1:-1024x768}
    cat >"$WL_TMP/weston.ini" <<CONF
[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff000000

[input-method]
path=
CONF
    chmod 644 "$WL_TMP/weston.ini"
    mkdir "$WL_TMP/shots"
    chown "$WL_USER:" "$WL_TMP/shots"
    as_user_bg weston --backend=headless-backend.so --use-pixman --width="${size%x*}" --height="${size#*x}" \
        --socket=orvane-weston --config="$WL_TMP/weston.ini" --debug >"$WL_TMP/weston.log" 2>&1
    _compositor_pid=$!
    _wait_socket '^orvane-weston$'
    local deadline=$((SECONDS + 30))
    until as_user weston-info >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "weston does not answer on $WL_SOCKET"
        sleep 0.1
    done
    _copy_programs
}

use_saver() {
    [ -x "$1" ] || fail "no orvane-wayland at $1"
    cp "$1" "$WL_TMP/bin/orvane-wayland.$$"
    chmod a+rx "$WL_TMP/bin/orvane-wayland.$$"
    SAVER=$WL_TMP/bin/orvane-wayland.$$
    ldd "$SAVER" | grep libasan >/dev/null || _preload=""
}

start_saver() {
    rm -f "$ORVANE_FRAME_LOG"
    as_user_bg env LD_PRELOAD="$_preload" LSAN_OPTIONS="$LSAN_OPTIONS" ORVANE_FRAME_LOG="$ORVANE_FRAME_LOG" \
        ${SAVER_ENV:-} "$SAVER" "$@" >"$WL_TMP/saver.out" 2>"$WL_TMP/saver.err"
    SAVER_PID=$!
}

wait_saver_exit() {
    wait_pid_exit "$SAVER_PID" "$1" orvane-wayland
    SAVER_EXIT=$WAITED_EXIT
    SAVER_PID=""
}

still_running() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$SAVER_PID" 2>/dev/null || fail "orvane-wayland ended early ($2): $(head -c 2000 "$WL_TMP/saver.err")"
        sleep 0.2
    done
}

grab() {
    if [ "$WL_COMPOSITOR" = weston ]; then
        rm -f "$WL_TMP"/shots/*.png
        (cd "$WL_TMP/shots" && as_user weston-screenshooter >/dev/null) || return 1
        local taken=("$WL_TMP"/shots/*.png)
        [ -f "${taken[0]}" ] || return 1
        convert "${taken[0]}" -alpha off "$2"  # the output's alpha is nothing the screen shows
    else
        as_user grim -o "$1" - >"$2"
    fi
}

wait_lit() {
    local deadline=$((SECONDS + $2))
    until grab "$1" "$WL_TMP/poll.png" && float_lt 0.05 "$(image_stat "$WL_TMP/poll.png" mean)"; do
        [ -z "$SAVER_PID" ] || kill -0 "$SAVER_PID" 2>/dev/null ||
            fail "orvane-wayland ended: $(head -c 2000 "$WL_TMP/saver.err")"
        [ $SECONDS -lt $deadline ] || fail "$1: nothing lit after $2 s"
        sleep 0.3
    done
    sleep 1.5  # the rest of the fade-in at Speed 100 takes 0.75 s
}

wait_dark() {
    local deadline=$((SECONDS + $2))
    until grab "$1" "$WL_TMP/poll.png" && float_lt "$(image_stat "$WL_TMP/poll.png" mean)" 0.05; do
        kill -0 "$SAVER_PID" 2>/dev/null || fail "orvane-wayland ended: $(head -c 2000 "$WL_TMP/saver.err")"
        [ $SECONDS -lt $deadline ] || fail "$1: never dark in $2 s"
        sleep 0.1
    done
}

# The same judgement as tests/x11/lib.sh's: lit, not flat, mirror-symmetric outside BOX.
expect_scene() {
    local file=$1 box=$2 what=$3 mean spread flop flip masked=$WL_TMP/masked.png w h x y
    IFS='x+' read -r w h x y <<<"$box"
    convert "$file" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" "$masked"
    mean=$(image_stat "$file" mean)
    spread=$(image_stat "$file" standard_deviation)
    flop=$(mirror_error "$masked" flop)
    flip=$(mirror_error "$masked" flip)
    echo "$what: mean $mean deviation $spread mirror errors $flop $flip"
    float_lt 0.05 "$mean" || fail "$what: black (mean $mean)"
    float_lt 0.05 "$spread" || fail "$what: flat (deviation $spread)"
    float_lt "$flop" 0.01 && float_lt "$flip" 0.01 || fail "$what: not symmetric ($flop, $flip)"
}

expect_clean_exit() {
    [ "$SAVER_EXIT" -eq 0 ] || fail "$1: exit status $SAVER_EXIT: $(head -c 2000 "$WL_TMP/saver.err")"
    [ ! -s "$WL_TMP/saver.err" ] || fail "$1: stderr: $(head -c 2000 "$WL_TMP/saver.err")"
}

frame_log_value() { awk -v n="$1" '$1 == n { print $2 }' "$ORVANE_FRAME_LOG"; }
