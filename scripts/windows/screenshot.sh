#!/usr/bin/env bash
# Takes a picture of the Windows console under Wine on Xvfb, connected to this machine's simulated
# transmitter through COM5:
#   bash scripts/windows/screenshot.sh [OUTPUT.png [chinese|english]]   (default docs/windows-console.png)
# Runs in a fresh program folder; needs the Windows build (scripts/windows/build.sh) and the Linux one.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
hide_serial_ports "$PWD/scripts/windows/screenshot.sh" "$@"
out="$(realpath -m "${1:-docs/windows-console.png}")"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cp share/Setting.ini "$home/Setting.ini"
[ "${2:-}" != english ] || printf '[Device]\r\nLanguage=0\r\n' >> "$home/Setting.ini"
ensure_prefix
export RFPA_HOME="$home" RFPA_AUDIO_OUTPUT=null
# Wine draws no text in a line edit through the Windows font engines that Qt uses there; with Qt's own
# FreeType engine it does.
xvfb-run -a -s "-screen 0 1109x800x24" bash -c '
    source scripts/windows/env.sh
    build/bin/rfpa-txsim --link="$RFPA_HOME/txsim-tty" --configure="$RFPA_HOME/Setting.ini" >/dev/null &
    sim=$!
    trap "kill $sim" EXIT
    sleep 1
    bash scripts/windows/map-port.sh COM5 "$(readlink -f "$RFPA_HOME/txsim-tty")"
    sed -i "s/^COM=.*\r\$/COM=5\r/" "$RFPA_HOME/Setting.ini"
    bash scripts/windows/wine-run.sh build-win/bin/rfpa-console.exe -platform windows:fontengine=freetype &
    sleep 25
    xwd -root -silent | convert xwd:- png:"$0"
    /usr/lib/wine/wineserver -k' "$out"
echo "saved $out"
