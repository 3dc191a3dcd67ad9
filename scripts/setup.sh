#!/usr/bin/env bash
# Installs everything Orvane needs on a Debian machine (packages only; nothing is downloaded
# from elsewhere) and builds the native and Windows builds into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
    cmake g++ make pkg-config
    libgtest-dev googletest libbenchmark-dev libstb-dev nlohmann-json3-dev
    libgl1-mesa-dev libglu1-mesa-dev libosmesa6-dev
    g++-mingw-w64-x86-64 mingw-w64-tools
    wine wine64 xvfb x11-utils xdotool imagemagick
    fp-utils nsis
    clang libclang-rt-14-dev
    libgl1-mesa-dri fonts-wine fonts-liberation
    libx11-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
    xscreensaver xscreensaver-data dpkg-dev libxml2-utils linux-perf
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

"$root/scripts/build.sh"
