#!/usr/bin/env bash
# How CTest runs a Windows test under Wine (the build's emulator): through wine-run.sh, with one
# difference. Wine 8 can keep a process that opened a sound device from exiting after its last line (the
# Linux threads of Wine's sound driver stay on), which the tests of the main window do; so a Qt test that
# has printed its result gets ten seconds to exit, is then ended, and its result line decides.
set -uo pipefail
here=$(dirname "$0")
name=$(basename "$1")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash "$here/wine-run.sh" "$@" > "$log" 2>&1 &
runner=$!
finished=""
while kill -0 "$runner" 2> /dev/null; do
    if [ -z "$finished" ] && grep -aq '^\*\*\*\*\*\*\*\*\* Finished testing of' "$log"; then
        finished=$SECONDS
    elif [ -n "$finished" ] && ((SECONDS - finished >= 10)); then
        pkill -f -- "\\\\$name" # the Windows process (Wine names it by its Windows path)
        wait "$runner"
        cat "$log"
        totals=$(grep -a '^Totals:' "$log" | tail -n 1)
        echo "(Wine kept the finished test from exiting; it was ended: $totals)"
        [[ $totals == *", 0 failed,"* ]]
        exit
    fi
    sleep 0.5
done
wait "$runner"
status=$?
cat "$log"
exit $status
