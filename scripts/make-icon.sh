#!/usr/bin/env bash
# Makes resources/orvane.ico, the saver's icon (icon group 107), from one texture of the embedded
# generator program, folded into four mirrored quarters as the saver shows it.
# Needs a native build of orvane-gen (default: builds one in build/native) and ImageMagick.
#   scripts/make-icon.sh [NATIVE_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
if [ ! -x "$build/tools/orvane-gen" ]; then
    cmake -S "$root" -B "$build" -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target orvane-gen >/dev/null
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A fixed seed, so that the icon changes only when the generator does.
"$build/tools/orvane-gen" --tick 1207 --fullness 60 --png "$tmp/texture.png"
# One quarter: the texture below its diagonal and its mirror image above; then four mirrored quarters.
convert "$tmp/texture.png" -alpha off "$tmp/texture-rgb.png"
convert "$tmp/texture-rgb.png" -transpose "$tmp/texture-rgb.png" \
    \( -size 256x256 xc:black -fill white -draw "polygon 0,0 0,255 255,255" \) -composite "$tmp/quarter.png"
convert "$tmp/quarter.png" \( +clone -flop \) +append \( +clone -flip \) -append "$tmp/folded.png"
convert "$tmp/folded.png" -define icon:auto-resize=256,48,32,16 "$root/resources/orvane.ico"
echo "$root/resources/orvane.ico"
