#!/usr/bin/env bash
# Installs the Debian packages that building, packaging and testing the Windows programs need: the
# MinGW-w64 cross compilers, the host Qt tools the cross-built Qt uses, Wine to run the programs, NSIS
# for the installer. Installs only what is missing.
set -euo pipefail
packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 nasm
    qt6-base-dev qt6-base-dev-tools qt6-shader-baker qt6-shadertools-dev libgtest-dev
    dpkg-dev xz-utils cmake ninja-build pkg-config perl tcl
    wine64 nsis zip unzip imagemagick xvfb xauth x11-apps fonts-wqy-microhei fonts-dejavu-core gstreamer1.0-plugins-base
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
