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
exec "${console[@]}"
