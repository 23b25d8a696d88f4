#!/usr/bin/env bash
# Builds the Windows programs (rfpa-console.exe, rfpa-txsim.exe, rfpa-probe.exe) and the tests that run
# on Windows into build-win/, with the same CMakeLists as on Linux, against the SDK that
# scripts/windows/sdk.sh builds. CTest runs the Windows tests under Wine (scripts/windows/test.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
if ! sdk_complete; then
    echo "No Windows SDK in $RFPA_WIN_SDK: build it once with scripts/windows/sdk.sh" >&2
    exit 1
fi
bash scripts/windows/install-deps.sh
# FFmpeg's and libical's pkg-config files, and none of the build machine's.
export PKG_CONFIG_LIBDIR=$RFPA_WIN_SDK/ffmpeg/lib/pkgconfig:$RFPA_WIN_SDK/deps/lib/pkgconfig
unset PKG_CONFIG_PATH
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$RFPA_WIN_SDK/qt;$RFPA_WIN_SDK/deps" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DRFPA_BUILD_BENCH=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/windows/wine-test.sh" "$@"
cmake --build build-win
