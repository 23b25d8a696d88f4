#!/usr/bin/env bash
# Runs a Windows program of this build under Wine: the command that CTest puts before every Windows
# test. The SDK's and MinGW's DLLs are on the program's path; QT_* variables are handed over through
# cmd's "set", as Wine does not pass them to Windows programs itself.
set -euo pipefail
source "$(dirname "$0")/env.sh"
ensure_prefix
export WINEPATH
WINEPATH=$(dll_path)
program=$1
shift
sets=""
while IFS='=' read -r name value; do
    sets+="set $name=$value&& " # Wine's cmd takes no quotes around the assignment, nor a space before &&
done < <(env | grep '^QT_' || true)
if [ -z "$sets" ]; then
    exec "$wine" "$program" "$@"
fi
exec "$wine" cmd /c "${sets}$(windows_path "$program")" "$@"
