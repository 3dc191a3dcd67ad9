#!/usr/bin/env bash
# With the real XScreenSaver daemon as host: the hack installed by `cmake --install` and listed in
# the ~/.xscreensaver of an unprivileged user that the test creates (the daemon refuses to run
# hacks as root); `xscreensaver-command -activate` starts it and the screen shows the scene;
# `-deactivate` ends it, and it has written nothing to the daemon's log. Then once more with a
# generation made long on purpose (a test-only program of the hack's) and --fullness 100000:
# `-deactivate` in the middle of that generation leaves no orvane process behind, and the log has
# the one warning line about the clamped option. The user goes at the end.
set -euo pipefail
ORVANE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_RELEASE=${BUILD_RELEASE:-$ORVANE_ROOT/build/release}
skip_unless_root "daemon: creating the test's user"
command -v xscreensaver >/dev/null || fail "xscreensaver is not installed (scripts/setup.sh)"

tmp=$(mktemp -d /tmp/orvane-daemon.XXXXXX)
user=orvanetest$$
daemon_pid=""
as_user() { runuser -u "$user" -- env HOME="$home" DISPLAY="$DISPLAY" "$@"; }
cleanup() {
    if [ -n "$daemon_pid" ]; then
        as_user xscreensaver-command -exit >/dev/null 2>&1 || true
        kill "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
    fi
    if id "$user" >/dev/null 2>&1; then
        pkill -KILL -u "$user" 2>/dev/null || true  # anything of the test's own user left behind
        userdel -r "$user" 2>/dev/null || true
    fi
    stop_xvfb
    rm -rf "$tmp"
}
trap cleanup EXIT

cmake --install "$BUILD_RELEASE" --prefix "$tmp/prefix" >/dev/null
chmod 755 "$tmp"
hack=$tmp/prefix/libexec/xscreensaver/orvane
[ -x "$hack" ] || fail "nothing installed at $hack"
[ -f "$tmp/prefix/share/xscreensaver/config/orvane.xml" ] || fail "no settings XML installed"

useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)
cat >"$home/.xscreensaver" <<CONF
mode: one
selected: 0
lock: False
splash: False
fade: False
unfade: False
timeout: 0:30:00
programs: GL: $hack --root --speed 100 --no-time-mode --text . \\n
CONF
chown "$user:" "$home/.xscreensaver"

# start_daemon LOG [VARIABLE=VALUE...]: the daemon as the test's user, with these in its (and so
# its hacks') environment; waits until it answers.
start_daemon() {
    local log=$1
    shift
    as_user env "$@" xscreensaver -no-splash >"$log" 2>&1 &
    daemon_pid=$!
    local deadline=$((SECONDS + 30))
    until as_user xscreensaver-command -time >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "the daemon did not start: $(cat "$log")"
        sleep 0.3
    done
}

start_xvfb 640x480
start_daemon "$tmp/daemon.log"

hack_pids() { pgrep -u "$user" -f "^$hack " || true; }
as_user xscreensaver-command -activate >/dev/null
deadline=$((SECONDS + 60))
until [ -n "$(hack_pids)" ] && float_lt 0.05 "$(shot "$tmp/poll.png"; image_stat "$tmp/poll.png" mean)"; do
    [ $SECONDS -lt $deadline ] || fail "no scene on the screen after -activate: $(cat "$tmp/daemon.log")"
    sleep 0.3
done
sleep 1.5  # the rest of the fade-in
shot "$tmp/scene.png"
mean=$(image_stat "$tmp/scene.png" mean)
convert "$tmp/scene.png" -fill black -draw "rectangle 192,144 447,335" "$tmp/masked.png"
flop=$(mirror_error "$tmp/masked.png" flop)
flip=$(mirror_error "$tmp/masked.png" flip)
echo "under the daemon: mean $mean mirror errors $flop $flip"
float_lt "$flop" 0.01 && float_lt "$flip" 0.01 || fail "under the daemon: not the scene ($flop, $flip)"

as_user xscreensaver-command -deactivate >/dev/null
deadline=$((SECONDS + 15))
while [ -n "$(hack_pids)" ]; do
    [ $SECONDS -lt $deadline ] || fail "the hack still runs after -deactivate"
    sleep 0.2
done
if grep -i "orvane" "$tmp/daemon.log" | grep -v -i "launched\|forked\|killing" >/dev/null; then
    fail "the hack wrote to the daemon's log: $(grep -i orvane "$tmp/daemon.log")"
fi

# ---- deactivated in the middle of a long generation ----
as_user xscreensaver-command -exit >/dev/null 2>&1 || true
wait "$daemon_pid" 2>/dev/null || true
daemon_pid=""
awk 'BEGIN { for (i = 0; i < 20000; i++) print "Plasma 1234 40 512 256 128 255 0 0 0 1" }' |
    "$BUILD_RELEASE/tools/orvane-asm" - "$tmp/slow.isf" || fail "could not assemble the slow program"
chmod 644 "$tmp/slow.isf"
sed -i "s|^programs: .*|programs: GL: $hack --root --fullness 100000 \\\\n|" "$home/.xscreensaver"
start_daemon "$tmp/daemon2.log" ORVANE_TEST_PROGRAM="$tmp/slow.isf" ORVANE_TEST_WORK_BUDGET=18446744073709551615
as_user xscreensaver-command -activate >/dev/null
deadline=$((SECONDS + 30))
until [ -n "$(hack_pids)" ]; do
    [ $SECONDS -lt $deadline ] || fail "no hack after -activate: $(cat "$tmp/daemon2.log")"
    sleep 0.2
done
sleep 3  # well into the generation: the screen stays black
[ "$(shot "$tmp/gen.png"; image_stat "$tmp/gen.png" maxima)" = 0 ] || fail "a texture already: not mid-generation"
as_user xscreensaver-command -deactivate >/dev/null
deadline=$((SECONDS + 5))
while [ -n "$(pgrep -u "$user" -f orvane || true)" ]; do
    [ $SECONDS -lt $deadline ] || fail "an orvane process remains after -deactivate mid-generation: $(pgrep -a -u "$user" -f orvane)"
    sleep 0.1
done
echo "deactivated mid-generation: no orvane process left"
grep -q "orvane: --fullness: 100000 is outside 1..128, using 128" "$tmp/daemon2.log" ||
    fail "no warning about --fullness in the daemon's log: $(cat "$tmp/daemon2.log")"
echo "PASS: daemon"
