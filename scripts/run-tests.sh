#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Then the reliability passes: when clang
# is there, the fuzz targets (built in build-fuzz) each run for a few seconds from their committed
# corpus (ctest label fuzz); and the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan. On 2 cores the sanitizer pass adds about 15 minutes.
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

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRFPA_SANITIZE=address,undefined \
    -DRFPA_BUILD_BENCH=OFF
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure --timeout 600 -j2
