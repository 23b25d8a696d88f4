#!/bin/bash
# A morning of plans in real time (about four minutes): the console offscreen, playing into the null output,
# against rfpa-txsim answering with no gap between its answers. Prints the simulator's log of commands and
# its count of malformed ones; fails when a command is missing, out of order or malformed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target morning_run rfpa-txsim
QT_QPA_PLATFORM=offscreen RFPA_AUDIO_OUTPUT=null RFPA_TXSIM_REPLY_GAP=${RFPA_TXSIM_REPLY_GAP:-0} LC_ALL=C.UTF-8 \
    "$BUILD/tests/morning_run" "$@"
