#!/usr/bin/env bash
# Installs the Debian packages the console needs to build, run and test. Safe to run again:
# it installs only what is missing and does nothing else when everything is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-5compat-dev qt6-qpa-plugins libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libical-dev
    libgtest-dev libgmock-dev libbenchmark-dev libtag1-dev clang libclang-rt-14-dev
    ffmpeg xvfb xauth x11-apps imagemagick fonts-wqy-microhei pulseaudio
    desktop-file-utils librsvg2-bin file
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
