#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Then the reliability passes: when clang
# is there, the fuzz targets (built in build-fuzz) each run for a few seconds from their committed
# corpus (ctest label fuzz); and the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan. On 2 cores the sanitizer pass adds about 15 minutes. Last, the
# Windows programs under Wine when the Windows SDK has been built on this machine.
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

# The Windows programs under Wine, where this machine has built the Windows SDK (about 100 minutes, once:
# scripts/windows/sdk.sh); a fresh machine goes without.
source scripts/windows/env.sh
if sdk_complete; then
    bash scripts/windows/install-deps.sh
    bash scripts/windows/test.sh
else
    echo "no Windows SDK in $RFPA_WIN_SDK: the Windows tests are skipped (build it with scripts/windows/sdk.sh)"
fi
