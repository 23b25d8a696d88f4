#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then, when clang is there, builds the
# fuzz targets in build-fuzz and runs each for a few seconds from its committed corpus (ctest label fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 300 -j2

if command -v clang++ >/dev/null; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DRFPA_BUILD_FUZZ=ON -DRFPA_BUILD_TESTS=ON -DRFPA_BUILD_BENCH=OFF
    cmake --build build-fuzz --target fuzzers
    ctest --test-dir build-fuzz -L fuzz --output-on-failure -j2
else
    echo "clang not found: fuzz pass skipped"
fi
