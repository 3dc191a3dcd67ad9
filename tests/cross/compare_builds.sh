#!/usr/bin/env bash
# The Windows build must write the same bytes as the native one: runs orvane-gen (native) and
# orvane-gen.exe (under Wine) on the embedded program and on every example program, and
# compares image, store and layer dumps and the PNG.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${NATIVE_GEN:-$root/build/release/tools/orvane-gen}
windows=${WINDOWS_GEN:-$root/build/mingw/tools/orvane-gen.exe}
[ -x "$native" ] || { echo "no native orvane-gen at $native"; exit 1; }
[ -f "$windows" ] || { echo "no orvane-gen.exe at $windows"; exit 1; }

# The wider vectors' loops on Windows: its stack is aligned to 16 bytes only, and the compiler
# does not realign it there, so no 32-byte value may be kept on it with an aligned move.
objdump=${MINGW_OBJDUMP:-x86_64-w64-mingw32-objdump}
for exe in "$windows" "$root/build/mingw/Orvane.scr"; do
    [ -f "$exe" ] || continue
    aligned=$("$objdump" -d --no-show-raw-insn "$exe" | grep -E 'vmov(aps|apd|dqa)' | grep ymm | grep -E '\(%r[sb]p\)' || true)
    if [ -n "$aligned" ]; then
        echo "aligned 32-byte moves on the stack in $exe:"
        echo "$aligned" | head -5
        exit 1
    fi
done

# shellcheck source=../wine/lib.sh
. "$root/tests/wine/lib.sh"
wine_setup --no-display
work=$_wine_tmp

# Each case: a name and orvane-gen's arguments (without output options).
cases=()
for tick in 0 388 65535 1234567; do
    for fullness in 1 60 128; do cases+=("embedded-$tick-$fullness|--tick $tick --fullness $fullness"); done
done
cases+=("embedded-wrap0-37x20|--tick 99 --fullness 60 --wrap 0 --size 37x20")
cases+=("embedded-1024|--tick 7 --fullness 128 --size 1024x1024")
for isf in "$root"/examples/*.isf; do
    [ -e "$isf" ] || continue
    cases+=("$(basename "$isf" .isf)|--program $isf")
done

mismatches=0
for c in "${cases[@]}"; do
    name=${c%%|*}
    args=${c#*|}
    # shellcheck disable=SC2086
    "$native" $args --png "$work/$name.n.png" --dump-image "$work/$name.n.img" \
        --dump-store "$work/$name.n.store" --dump-layer "$work/$name.n.layer"
    # shellcheck disable=SC2086
    wine "$windows" $args --png "$work/$name.w.png" --dump-image "$work/$name.w.img" \
        --dump-store "$work/$name.w.store" --dump-layer "$work/$name.w.layer"
    for kind in png img store layer; do
        if ! cmp -s "$work/$name.n.$kind" "$work/$name.w.$kind"; then
            echo "differs: $name ($kind)"
            mismatches=$((mismatches + 1))
        fi
    done
done
echo "${#cases[@]} cases compared, $mismatches mismatching outputs"
[ "$mismatches" -eq 0 ]
