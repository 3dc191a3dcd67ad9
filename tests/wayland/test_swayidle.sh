#!/usr/bin/env bash
# swayidle as the host: with a one-second timeout it starts orvane-wayland, whose scene then
# covers the output; a key ends it cleanly (its frame log says so).
. "$(dirname "$0")/lib.sh"
command -v swayidle >/dev/null || fail "swayidle is not installed (scripts/setup.sh)"
wl_setup 640x480

# swayidle runs its command through the shell as the test's user: the saver writes its pid, its
# stderr and its frame log where that user may write, named after its pid (swayidle starts it
# again after a second without input).
rm -f "$WL_RUN/saver.pid"
command="echo \$\$ >'$WL_RUN/saver.pid'; exec env LD_PRELOAD='$_preload' LSAN_OPTIONS='$LSAN_OPTIONS' \
ORVANE_FRAME_LOG='$WL_RUN/frames.'\$\$ '$SAVER' --speed 100 2>'$WL_RUN/saver.err.'\$\$"
as_user_bg swayidle -w timeout 1 "$command" >"$WL_TMP/swayidle.log" 2>&1
idle_pid=$!
add_user_pid "$idle_pid"
deadline=$((SECONDS + 30))
until [ -s "$WL_RUN/saver.pid" ]; do
    kill -0 "$idle_pid" 2>/dev/null || fail "swayidle ended: $(cat "$WL_TMP/swayidle.log")"
    [ $SECONDS -lt $deadline ] || fail "swayidle did not start the saver within 30 s"
    sleep 0.2
done
saver=$(cat "$WL_RUN/saver.pid")
echo "swayidle started orvane-wayland (pid $saver)"
wait_lit HEADLESS-1 90
kill -0 "$saver" || fail "the saver ended before the key"
as_user wtype -s 400 x
deadline=$((SECONDS + 10))
while kill -0 "$saver" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "a key did not end the saver"
    sleep 0.1
done
kill "$idle_pid"
wait "$idle_pid" 2>/dev/null || true
again=$(cat "$WL_RUN/saver.pid")
if [ "$again" != "$saver" ]; then kill "$again" 2>/dev/null || true; fi
ended=$(awk '$1 == "ended_by" { print $2 }' "$WL_RUN/frames.$saver")
[ "$ended" = key ] || fail "ended by '$ended'"
[ ! -s "$WL_RUN/saver.err.$saver" ] || fail "stderr: $(head -c 2000 "$WL_RUN/saver.err.$saver")"
echo "PASS: swayidle"
