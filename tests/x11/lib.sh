# Shared set-up for the Linux hack's end-to-end tests on Xvfb. Source it:
#   . tests/x11/lib.sh; x11_setup [WIDTHxHEIGHT]; ...   (x11_cleanup runs on exit)
# Gives: $DISPLAY (a private Xvfb), $X11_TMP (a private folder), $HACK (the hack, by default the
# sanitizer build's, run with LeakSanitizer; Mesa's driver is preloaded so that its own leaks
# carry its name and can be told apart from ours). Every wait is bounded.
#   start_hack ARGS...        the hack ($HACK at the call) in the background: HACK_PID; stderr in
#                             $X11_TMP/hack.err
#   wait_hack_exit SECONDS    waits for it to end: HACK_EXIT; fails on timeout
#   still_running SECONDS WHAT  the hack must not end within this time
#   wait_lit SECONDS [GEOMETRY]  waits until the screen (or part) shows a lit scene, then 1.5 s more
#   start_host [WxH] [ARGS]   a window of the test's own (x11_host_window): HOST_ID
#   host_command LINE         resize W H | destroy; waits until the helper has done it
#   stop_host                 ends the helper
#   frame_log_value NAME      one figure of the hack's frame log (ORVANE_FRAME_LOG), written at exit
# X11_KEEP=1 keeps $X11_TMP (screenshots, the hack's stderr) for a look after a failure.
set -euo pipefail

ORVANE_ROOT=${ORVANE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_NATIVE=${BUILD_NATIVE:-$ORVANE_ROOT/build/asan}
HACK=${HACK:-$BUILD_NATIVE/orvane}
HOST_WINDOW=${HOST_WINDOW:-$BUILD_NATIVE/tests/x11/x11_host_window}
[ -x "$HACK" ] || { echo "FAIL: no hack at $HACK (build the native tree first)" >&2; exit 1; }

# The sanitizer build reports leaks at exit and then exits non-zero; Mesa's driver is loaded first
# (after the sanitizer's runtime, which must come first) so that it is never unloaded and its
# allocations keep its name for the suppressions.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ORVANE_ROOT/tests/x11/lsan.supp:print_suppressions=0}
# _preload_for BINARY: what to preload for it (nothing unless it is a sanitizer build).
_preload_for() {
    local driver
    if ldd "$1" | grep libasan >/dev/null; then  # not -q: ldd must not die of SIGPIPE
        driver=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
        [ -f "$driver" ] && echo "$(gcc -print-file-name=libasan.so) $driver"
    fi
    return 0
}

X11_TMP=""
HACK_PID=""
_host_pid=""

# Ends the host window helper (its window goes with its connection).
stop_host() {
    if [ -n "$_host_pid" ]; then exec 8>&- || true; kill "$_host_pid" 2>/dev/null || true; wait "$_host_pid" 2>/dev/null || true; fi
    _host_pid=""
}

x11_cleanup() {
    if [ -n "$HACK_PID" ]; then kill "$HACK_PID" 2>/dev/null || true; wait "$HACK_PID" 2>/dev/null || true; fi
    stop_host
    stop_xvfb
    if [ -n "$X11_TMP" ] && [ -z "${X11_KEEP:-}" ]; then rm -rf "$X11_TMP"; fi
}

x11_setup() {
    X11_TMP=$(mktemp -d /tmp/orvane-x11.XXXXXX)
    trap x11_cleanup EXIT
    start_xvfb "${1:-1024x768}"
    export ORVANE_FRAME_LOG=$X11_TMP/frames.txt
}

start_hack() {
    rm -f "$ORVANE_FRAME_LOG"
    LD_PRELOAD=$(_preload_for "$HACK") "$HACK" "$@" >"$X11_TMP/hack.out" 2>"$X11_TMP/hack.err" &
    HACK_PID=$!
}

wait_hack_exit() {
    wait_pid_exit "$HACK_PID" "$1" hack
    HACK_EXIT=$WAITED_EXIT
    HACK_PID=""
}

still_running() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$HACK_PID" 2>/dev/null || fail "hack ended early ($2): $(cat "$X11_TMP/hack.err")"
        sleep 0.2
    done
}

wait_lit() {
    local deadline=$((SECONDS + $1))
    until float_lt 0.05 "$(shot "$X11_TMP/poll.png" "${2:-}"; image_stat "$X11_TMP/poll.png" mean)"; do
        kill -0 "$HACK_PID" 2>/dev/null || fail "hack ended: $(head -c 2000 "$X11_TMP/hack.err")"
        [ $SECONDS -lt $deadline ] || fail "nothing lit after $1 s"
        sleep 0.2
    done
    sleep 1.5  # the rest of the fade-in at Speed 100 takes 0.75 s
}

# The hack ended with status 0 and wrote nothing to stderr (no X error, no leak report).
expect_clean_exit() {
    [ "$HACK_EXIT" -eq 0 ] || fail "$1: exit status $HACK_EXIT: $(head -c 2000 "$X11_TMP/hack.err")"
    [ ! -s "$X11_TMP/hack.err" ] || fail "$1: stderr: $(head -c 2000 "$X11_TMP/hack.err")"
}

start_host() {
    [ -x "$HOST_WINDOW" ] || fail "no host window helper at $HOST_WINDOW"
    stop_host
    rm -f "$X11_TMP/host.in" "$X11_TMP/host.out"
    mkfifo "$X11_TMP/host.in"
    "$HOST_WINDOW" "$@" <"$X11_TMP/host.in" >"$X11_TMP/host.out" &
    _host_pid=$!
    exec 8>"$X11_TMP/host.in"
    local deadline=$((SECONDS + 10))
    until [ -s "$X11_TMP/host.out" ]; do
        kill -0 "$_host_pid" 2>/dev/null || fail "host window helper failed"
        [ $SECONDS -lt $deadline ] || fail "host window did not start"
        sleep 0.1
    done
    HOST_ID=$(head -1 "$X11_TMP/host.out")
}

host_command() {
    local before
    before=$(wc -l <"$X11_TMP/host.out")
    echo "$*" >&8
    local deadline=$((SECONDS + 10))
    until [ "$(wc -l <"$X11_TMP/host.out")" -gt "$before" ]; do
        [ $SECONDS -lt $deadline ] || fail "host window: '$*' not done"
        sleep 0.05
    done
}

frame_log_value() { awk -v n="$1" '$1 == n { print $2 }' "$ORVANE_FRAME_LOG"; }

# mirror_errors FILE [BOX]: "flop flip" errors of an image, with BOX (WxH+X+Y, where the text may
# lie) blacked out in the image and so in its mirror images.
mirror_errors() {
    local f=$1
    if [ -n "${2:-}" ]; then
        local w h x y
        IFS='x+' read -r w h x y <<<"$2"
        convert "$1" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" "$X11_TMP/masked.png"
        f=$X11_TMP/masked.png
    fi
    echo "$(mirror_error "$f" flop) $(mirror_error "$f" flip)"
}

# A picture of the scene: lit, not flat, and mirror-symmetric about both centre lines outside BOX.
expect_scene() {
    local file=$1 box=${2:-} what=$3 mean spread flop flip
    mean=$(image_stat "$file" mean)
    spread=$(image_stat "$file" standard_deviation)
    float_lt 0.05 "$mean" || fail "$what: black (mean $mean)"
    float_lt 0.05 "$spread" || fail "$what: flat (deviation $spread)"
    read -r flop flip <<<"$(mirror_errors "$file" "$box")"
    echo "$what: mean $mean deviation $spread mirror errors $flop $flip"
    float_lt "$flop" 0.01 && float_lt "$flip" 0.01 || fail "$what: not symmetric ($flop, $flip)"
}
