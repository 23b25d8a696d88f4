#!/usr/bin/env bash
# Runs a Windows program of this build under Wine: the command that CTest puts before every Windows
# test. The SDK's and MinGW's DLLs are on the program's path; QT_* variables are handed over through
# cmd's "set", as Wine does not pass them to Windows programs itself. Qt's messages and Qt Test's report
# go to the standard streams (QT_FORCE_STDERR_LOGGING), not to the debugger's log where Windows sends
# them when no console window is attached.
set -euo pipefail
source "$(dirname "$0")/env.sh"
ensure_prefix
export WINEPATH
WINEPATH=$(dll_path)
export QT_FORCE_STDERR_LOGGING=1
export QT_QPA_FONTDIR
QT_QPA_FONTDIR=$(windows_path "$qt_font_folder")
program=$1
shift
sets=""
while IFS='=' read -r name value; do
    sets+="set $name=$value&& " # Wine's cmd takes no quotes around the assignment, nor a space before &&
done < <(env | grep '^QT_')
exec "$wine" cmd /c "${sets}$(windows_path "$program")" "$@"
