#!/usr/bin/env bash
# Maps a Windows serial port name of the Wine prefix to a device of this machine, e.g.
#   map-port.sh COM5 /dev/pts/3
# (Wine reads the mapping when its server starts, so the server is restarted.)
set -euo pipefail
source "$(dirname "$0")/env.sh"
ensure_prefix
"$wine" reg add 'HKLM\Software\Wine\Ports' /v "$1" /t REG_SZ /d "$2" /f > /dev/null
/usr/lib/wine/wineserver -k || true
/usr/lib/wine/wineserver -w || true
