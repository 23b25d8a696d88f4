#!/usr/bin/env bash
# Takes a picture of the console under Xvfb, connected to the simulated transmitter:
#   bash scripts/screenshot.sh [OUTPUT.png [chinese|english [SCALE]]]   (default docs/main-window.png, in
#   Chinese, scale 1). With SCALE 2 the screen is twice as large and Qt draws at twice the pixel density.
# Runs in a fresh program folder, so nothing of an installation is touched.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/main-window.png}")"
scale="${3:-1}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cp share/Setting.ini "$home/Setting.ini"
[ "${2:-}" != english ] || printf '[Device]\r\nLanguage=0\r\n' >> "$home/Setting.ini"
export RFPA_HOME="$home" RFPA_AUDIO_OUTPUT=null QT_SCALE_FACTOR="$scale"
xvfb-run -a -s "-screen 0 $((1109 * scale))x$((768 * scale))x24" bash -c '
    build/bin/rfpa-txsim --link="$RFPA_HOME/txsim-tty" --configure="$RFPA_HOME/Setting.ini" >/dev/null &
    sim=$!
    sleep 1
    build/bin/rfpa-console &
    console=$!
    sleep 8
    xwd -root -silent | convert xwd:- png:"$0"
    kill $console $sim' "$out"
echo "saved $out"
