#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
console=(build/bin/rfpa-console)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    console=(xvfb-run -a "${console[@]}")
fi

# No transmitter configured ([Device] COM missing, empty or not positive), or the one configured is the
# simulator of an earlier run: start the simulated transmitter on a pseudo-terminal and point
# [Device] COM of the console's own Setting.ini at it. It stops when the console ends.
home="${RFPA_HOME:-build/bin}"
ini="$home/Setting.ini"
# The English texts come with a default Setting.ini; an existing one is the installation's own.
[ -f "$ini" ] || cp share/Setting.ini "$ini"
sim_tty="$(cd "$home" && pwd)/txsim-tty"
com=$(awk '{ sub(/\r$/, "") }
    /^[[:space:]]*\[/ { s = tolower($0); gsub(/[[:space:]]/, "", s); next }
    s == "[device]" && (i = index($0, "=")) > 0 {
        k = tolower(substr($0, 1, i - 1)); gsub(/^[[:space:]]+|[[:space:]]+$/, "", k)
        if (k == "com") { v = substr($0, i + 1); gsub(/^[[:space:]]+|[[:space:]]+$/, "", v); print v; exit }
    }' "$ini")
if [ -z "$com" ] || [[ "$com" =~ ^(-[0-9]+|0+)$ ]] || [ "$com" = "$sim_tty" ]; then
    exec 3< <(exec build/bin/rfpa-txsim --link="$sim_tty" --configure="$ini" --log="$home/txsim.log" </dev/null)
    sim=$!
    trap 'kill "$sim" 2>/dev/null' EXIT
    read -r -t 10 port <&3 || { echo "the transmitter simulator did not start" >&2; exit 1; }
    echo "Simulated transmitter on $port (log: $home/txsim.log)"
    "${console[@]}"
else
    exec "${console[@]}"
fi
