#!/usr/bin/env bash
# The 3D text. Centring: the same strings, drawn at the same point of the text's tumble by the
# native build (FreeType outlines) and by the Windows build under Wine (its outline font), lie
# centred within a few pixels of each other (tests/cross/text_probe.cpp, both builds). The hack
# itself draws a clock text and a user text with characters the face lacks (a control character,
# characters outside the code page) without harm, and the text shows on the screen; with --fps the
# frame rate shows in the bottom-left corner.
. "$(dirname "$0")/lib.sh"
x11_setup 800x600
BUILD_WIN=${BUILD_WIN:-$ORVANE_ROOT/build/mingw}
PROBE=${PROBE:-$BUILD_NATIVE/tests/x11/text_probe}
WIN_PROBE=${WIN_PROBE:-$BUILD_WIN/text_probe.exe}
[ -x "$PROBE" ] || fail "no text probe at $PROBE"
[ -f "$WIN_PROBE" ] || fail "no Windows text probe at $WIN_PROBE (build the MinGW tree first)"
. "$ORVANE_ROOT/tests/wine/lib.sh"
wine_setup --no-display  # a prefix of the test's own, on this test's Xvfb
trap 'wine_cleanup; x11_cleanup' EXIT
export ORVANE_FRAME_LOG=$X11_TMP/frames.txt  # the hack's, not the Windows saver's

# ---- centring against the Windows build: text times 0 (facing the viewer) and 360/32.25 (a
# whole turn about x, further away) ----
texts=("12:34:56" "20:08:17" "Hi!" "Orvane" "50%")
tolerance=4
for t in 0 11.16279; do
    ASAN_OPTIONS=detect_leaks=0 "$PROBE" 640 480 "$t" "${texts[@]}" >"$X11_TMP/native.txt"
    wine "$WIN_PROBE" 640 480 "$t" "${texts[@]}" 2>/dev/null | tr -d '\r' >"$X11_TMP/windows.txt"
    [ "$(wc -l <"$X11_TMP/windows.txt")" -eq ${#texts[@]} ] || fail "Windows probe: $(cat "$X11_TMP/windows.txt")"
    i=0
    while read -r _ nx0 ny0 nx1 ny1 && read -r _ wx0 wy0 wx1 wy1 <&3; do
        [ "$nx0" != none ] && [ "$wx0" != none ] || fail "'${texts[$i]}': no text drawn"
        dx=$(((nx0 + nx1) - (wx0 + wx1)))  # twice the difference of the centres
        dy=$(((ny0 + ny1) - (wy0 + wy1)))
        echo "'${texts[$i]}' at $t: native $nx0,$ny0..$nx1,$ny1 windows $wx0,$wy0..$wx1,$wy1"
        [ ${dx#-} -le $((2 * tolerance)) ] && [ ${dy#-} -le $((2 * tolerance)) ] ||
            fail "'${texts[$i]}' at $t: centres $((dx / 2)),$((dy / 2)) pixels apart"
        i=$((i + 1))
    done <"$X11_TMP/native.txt" 3<"$X11_TMP/windows.txt"
done

# ---- the hack: a clock text, and a text with characters the face lacks ----
# largest_flop: the largest mirror error of three screenshots (the text tumbles and can stand
# edge-on); without text the picture is symmetric and the error near 0.
largest_flop() {
    local worst=0 f
    for _ in 1 2 3; do
        shot "$X11_TMP/text.png" 640x480+0+0
        f=$(mirror_error "$X11_TMP/text.png" flop)
        float_lt "$worst" "$f" && worst=$f
        sleep 0.7
    done
    echo "$worst"
}
start_host 640x480
for args in "--time-mode --fps" "--no-time-mode --text A$(printf '\001')漢字€é"; do
    # shellcheck disable=SC2086
    start_hack --window-id "$HOST_ID" --speed 100 $args
    wait_lit 60 640x480+0+0
    flop=$(largest_flop)
    echo "$args: largest mirror error $flop"
    float_lt 0.003 "$flop" || fail "$args: no text on the screen ($flop)"
    if [[ "$args" == *--fps* ]]; then
        # The corner against its mirror image in the other corner: the scene alone is symmetric.
        convert "$X11_TMP/text.png" \( +clone -crop 120x30+0+450 +repage \) \( -clone 0 -crop 120x30+520+450 +repage -flop \) \
            -delete 0 -compose difference -composite -colorspace gray -format '%[fx:mean]' info: >"$X11_TMP/corner.txt"
        echo "--fps: corner difference $(cat "$X11_TMP/corner.txt")"
        float_lt 0.03 "$(cat "$X11_TMP/corner.txt")" || fail "--fps: no frame rate in the corner"
    fi
    kill -TERM "$HACK_PID"
    wait_hack_exit 10
    expect_clean_exit "$args"
done
echo "PASS: text"
