#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The English texts come with a default Setting.ini; an existing one is the installation's own.
[ -f build/bin/Setting.ini ] || cp share/Setting.ini build/bin/Setting.ini
console=(build/bin/rfpa-console)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    console=(xvfb-run -a "${console[@]}")
fi
exec "${console[@]}"
