#!/bin/sh
# Draws the help file's texture pictures with a native orvane-gen.
#   make_pictures.sh ORVANE_GEN OUTPUT_DIR
# Fixed seeds, so the pictures change only when the generator does.
set -eu
gen=$1
out=$2
mkdir -p "$out"
# name       tick   fullness
while read -r name tick fullness; do
    "$gen" --tick "$tick" --fullness "$fullness" --png "$out/$name.png"
done <<PICTURES
scene_a 1207 60
scene_b 20480 60
scene_c 33333 60
scene_d 51966 60
fullness_8 4242 8
fullness_60 4242 60
fullness_128 4242 128
PICTURES
