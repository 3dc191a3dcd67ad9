#!/usr/bin/env bash
# orvane-gen.exe and the paths a user names, under Wine: devices and pipes are written in place
# and never replaced, a full device and a folder fail with one line and exit status 2, a second
# output that fails leaves the first file as it was, "-" is standard input and output, and inputs
# that are not regular files are refused. The devices are the test's own nodes (root only).
. "$(dirname "$0")/lib.sh"
wine_setup --no-display
gen=$BUILD_WIN/tools/orvane-gen.exe
need "$gen"
t=$_wine_tmp/paths
mkdir -p "$t/folder"
run() { wine "$gen" --size 16x16 --tick 5 "$@"; }

run --dump-image "$t/ref.img" || fail "reference dump"
[ "$(stat -c %s "$t/ref.img")" -eq 1024 ] || fail "reference dump size"

# Our own device nodes with the numbers of /dev/null and /dev/full.
if mknod "$t/null" c 1 3 2>/dev/null && mknod "$t/full" c 1 7 2>/dev/null; then
    run --dump-image "$t/null" || fail "writing to a null device failed"
    [ -c "$t/null" ] || fail "the null device was replaced"
    printf 'kept' >"$t/first.bin"
    if out=$(run --dump-image "$t/first.bin" --dump-store "$t/full" 2>&1); then fail "a full device reported success"; fi
    [ "$(wc -l <<<"$out")" -eq 1 ] || fail "full device: not one line: $out"
    [ -c "$t/full" ] || fail "the full device was replaced"
    [ "$(cat "$t/first.bin")" = kept ] || fail "the first output changed although the second failed"
else
    echo "skipped: device nodes (not root)"
fi

# A pipe read by its reader gets the bytes; it stays a pipe.
mkfifo "$t/fifo"
cat "$t/fifo" >"$t/from-fifo" &
reader=$!
run --dump-image "$t/fifo" || fail "writing to a pipe failed"
wait "$reader"
cmp -s "$t/from-fifo" "$t/ref.img" || fail "the pipe's reader got other bytes"
[ -p "$t/fifo" ] || fail "the pipe was replaced"

# A folder is refused and stays; nothing is left behind in it or beside it.
if out=$(run --png "$t/folder" 2>&1); then fail "a folder was accepted as output"; fi
[ -d "$t/folder" ] || fail "the folder was replaced"
[ -z "$(ls -A "$t/folder")" ] || fail "something was left in the folder"

# "-" writes standard output and reads standard input.
run --dump-image - >"$t/stdout.img" || fail "standard output"
cmp -s "$t/stdout.img" "$t/ref.img" || fail "standard output got other bytes"
printf 'not a program' | { if run --program - >/dev/null 2>&1; then fail "a bad program on standard input ran"; fi; }

# Inputs that are not regular files are refused without waiting on them.
for input in "$t/folder" "$t/fifo"; do
    if out=$(timeout 30 wine "$gen" --program "$input" 2>&1); then fail "--program $input ran"; fi
    [ "$(wc -l <<<"$out")" -eq 1 ] || fail "--program $input: not one line: $out"
done

# Replacing a file leaves no temporary file behind.
run --dump-image "$t/ref.img" || fail "replacing a file"
leftovers=$(find "$t" -name '*.tmp')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo "ok: devices, pipes, folders, standard streams and failed outputs"
