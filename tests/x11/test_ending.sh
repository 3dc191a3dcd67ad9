#!/usr/bin/env bash
# What ends the hack ends it at once, and numbers out of range still give a scene. --fullness
# 100000 (with --speed -1 and --show-time 0) is brought into range with one warning line each and
# the scene is lit within a few seconds. SIGTERM, SIGINT and SIGHUP each end the hack with exit
# status 0 within 250 ms (the release build, as installed), both while it shows a scene and in the
# middle of a generation made long on purpose (a test-only program of 20000 plasma records, a minute
# and more of work); so do q and Escape in its own window and the destruction of the window it
# draws into, mid-generation. The sanitizer build ends as cleanly from the middle of a generation
# (exit 0, no leak report, nothing else on stderr).
. "$(dirname "$0")/lib.sh"
BUILD_RELEASE=${BUILD_RELEASE:-$ORVANE_ROOT/build/release}
release_hack=$BUILD_RELEASE/orvane
[ -x "$release_hack" ] || fail "no release build of the hack at $release_hack"
asm=$BUILD_NATIVE/tools/orvane-asm
[ -x "$asm" ] || asm=$BUILD_RELEASE/tools/orvane-asm
x11_setup 640x480

slow=$X11_TMP/slow.isf
awk 'BEGIN { for (i = 0; i < 20000; i++) print "Plasma 1234 40 512 256 128 255 0 0 0 1" }' | "$asm" - "$slow" ||
    fail "could not assemble the slow program"

# now_ms: the wall clock in milliseconds, from the shell itself (no process started, so the
# measure stays close to the hack's own time on a busy machine).
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
# gone PID: true when the process has ended (gone, or a zombie not yet reaped); no process started.
gone() {
    local pid comm state
    { read -r pid comm state _ <"/proc/$1/stat"; } 2>/dev/null || return 0
    [ "$state" = Z ]
}

# end_by LIMIT_MS WHAT COMMAND...: runs the command (a signal, a key, ...); the running hack must be
# gone within LIMIT_MS of its start and end with status 0.
end_by() {
    local limit=$1 what=$2 start elapsed
    shift 2
    start=$(now_ms)
    "$@"
    until gone "$HACK_PID"; do
        elapsed=$(($(now_ms) - start))
        [ "$elapsed" -le "$((limit * 20))" ] || fail "$what: still running ${elapsed} ms after: $*"
        sleep 0.005
    done
    elapsed=$(($(now_ms) - start))
    wait_hack_exit 10
    echo "$what: '$*' ended it in $elapsed ms (status $HACK_EXIT)"
    [ "$elapsed" -le "$limit" ] || fail "$what: '$*' took $elapsed ms, more than $limit"
    [ "$HACK_EXIT" -eq 0 ] || fail "$what: exit status $HACK_EXIT: $(head -c 2000 "$X11_TMP/hack.err")"
}
end_with() { end_by "$2" "$3" kill -"$1" "$HACK_PID"; }

# generating WHAT: the hack runs and, two seconds on, still has no texture (the screen is black).
generating() {
    still_running 2 "$1"
    [ "$(shot "$X11_TMP/gen.png"; image_stat "$X11_TMP/gen.png" maxima)" = 0 ] || fail "$1: a texture already"
}

# slow_hack ARGS...: the release build running the slow program.
slow_hack() { HACK=$release_hack ORVANE_TEST_PROGRAM=$slow ORVANE_TEST_WORK_BUDGET=18446744073709551615 start_hack "$@"; }

# ---- the release build: numbers out of range, and every signal within 250 ms ----
for signal in TERM INT HUP; do
    HACK=$release_hack start_hack --root --fullness 100000 --speed -1 --show-time 0
    wait_lit 10
    [ "$(wc -l <"$X11_TMP/hack.err")" -eq 3 ] || fail "out of range: stderr: $(cat "$X11_TMP/hack.err")"
    grep -q -- "--fullness: 100000 is outside 1..128, using 128" "$X11_TMP/hack.err" ||
        fail "out of range: no warning for --fullness: $(cat "$X11_TMP/hack.err")"
    end_with "$signal" 250 "showing a scene"

    slow_hack --root
    generating "mid-generation"
    end_with "$signal" 250 "mid-generation"
    [ ! -s "$X11_TMP/hack.err" ] || fail "mid-generation: stderr: $(cat "$X11_TMP/hack.err")"
done

# ---- the release build mid-generation: q and Escape in its own window, the window destroyed ----
for key in q Escape; do
    slow_hack
    generating "own window, mid-generation"
    xdotool search --sync --onlyvisible --name '^Orvane$' >/dev/null
    xdotool mousemove 300 200  # the keyboard goes where the pointer is (no window manager)
    end_by 250 "own window, mid-generation" xdotool key "$key"
done
start_host 320x240
slow_hack --window-id "$HOST_ID"
generating "given window, mid-generation"
end_by 250 "given window, mid-generation" host_command destroy
stop_host

# ---- the sanitizer build from the middle of a generation: a clean end ----
for signal in TERM INT HUP; do
    ORVANE_TEST_PROGRAM=$slow ORVANE_TEST_WORK_BUDGET=18446744073709551615 start_hack --root
    generating "sanitizer build, mid-generation"
    end_with "$signal" 5000 "sanitizer build, mid-generation"
    expect_clean_exit "sanitizer build, SIG$signal mid-generation"
done
echo "PASS: ending"
