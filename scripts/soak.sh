#!/usr/bin/env bash
# Soak run (not part of CI): the console plays a schedule plan for SECONDS (default 3600) through the
# null audio output, with the spectrum on its music page and the simulated transmitter polled, while its
# resident memory is sampled. At the end it reports the RSS growth after warm-up, the error.txt lines and
# the transmitter traffic, and fails when RSS grew by 5 MB or more or error.txt has lines.
#
#   bash scripts/soak.sh              # one hour
#   bash scripts/soak.sh 600          # ten minutes
#   BUILD=build-rel bash scripts/soak.sh 600   # programs of another build folder
#
# The plan must not cross midnight: start the hour run before 22:55. Everything (settings, playlists,
# tones, logs, rss.csv) goes to a new folder under /tmp, named in the report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
build="${BUILD:-build}"
warmup=120 # seconds of playback before the baseline sample: caches, decoders and the first song are in
lead=30    # seconds from the console's start to the plan's start

for program in rfpa-console rfpa-txsim; do
    [ -x "$build/bin/$program" ] || { echo "no $build/bin/$program: build first (bash scripts/build.sh)" >&2; exit 1; }
done
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed for the test tones" >&2; exit 1; }

start_epoch=$(( $(date +%s) + lead ))
end_epoch=$(( start_epoch + seconds ))
if [ "$(date -d "@$start_epoch" +%F)" != "$(date -d "@$end_epoch" +%F)" ]; then
    echo "a plan of $seconds s starting now would cross midnight; start the soak earlier in the day" >&2
    exit 1
fi
start=$(date -d "@$start_epoch" +%H:%M:%S)
end=$(date -d "@$end_epoch" +%H:%M:%S)

home=$(mktemp -d /tmp/rfpa-soak.XXXXXX)
mkdir -p "$home/PlayList" "$home/tones" "$home/tmp" "$home/run"
chmod 700 "$home/run"
echo "soak folder: $home; plan $start - $end"

# Test tones in the formats the console plays, each a minute or so, so that songs change often.
tones=()
i=0
for spec in "440:60:mp3" "660:75:ogg" "550:50:wav" "330:90:mp3"; do
    IFS=: read -r freq length ext <<<"$spec"
    i=$((i + 1))
    file="$home/tones/tone$i.$ext"
    ffmpeg -loglevel error -f lavfi -i "sine=frequency=$freq:duration=$length" -ac 2 -ar 44100 "$file"
    tones+=("$file:$length")
done

# The plan's song list, and the schedule with one plan on every weekday, shuffled (2) so that it never
# runs out of songs.
. scripts/plan-files.sh
list=20240101000000
write_song_list "$home/PlayList/$list.lst" soak "${tones[@]}"
write_schedule "$home/PlayList/Scheduled_tasks.lst" "soak $start - $end" soak "$start" "$end" 2 "$list"
cp share/Setting.ini "$home/Setting.ini"
crlf "[SONG]" "Start=1" >>"$home/Setting.ini"

# The simulated transmitter, with [Device] COM pointed at it.
exec 3< <(exec "$build/bin/rfpa-txsim" --link="$home/txsim-tty" --configure="$home/Setting.ini" \
    --log="$home/txsim.log" </dev/null)
sim=$!
read -r -t 10 _ <&3 || { echo "the transmitter simulator did not start" >&2; exit 1; }

# A folder of its own for the single-instance lock, so that a console already running does not stop it.
RFPA_HOME="$home" RFPA_AUDIO_OUTPUT=null QT_QPA_PLATFORM=offscreen TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" \
    "$build/bin/rfpa-console" >"$home/console.log" 2>&1 &
console=$!
trap 'kill "$console" "$sim" 2>/dev/null || true' EXIT

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$console/status" 2>/dev/null || true; }
cpu_s() { awk '{ printf "%.1f", ($14 + $15) / 100 }' "/proc/$console/stat" 2>/dev/null || true; }
echo "seconds_into_plan,rss_kb,cpu_s" >"$home/rss.csv"
baseline=""
while :; do
    now=$(date +%s)
    [ "$now" -lt "$end_epoch" ] || break
    kill -0 "$console" 2>/dev/null || { echo "the console ended early (see $home/console.log)" >&2; exit 1; }
    into=$((now - start_epoch))
    rss=$(rss_kb)
    echo "$into,$rss,$(cpu_s)" >>"$home/rss.csv"
    [ -z "$baseline" ] && [ "$into" -ge "$warmup" ] && baseline=$rss
    sleep 10
done
final=$(rss_kb)
echo "$((end_epoch - start_epoch)),$final,$(cpu_s)" >>"$home/rss.csv"
# The plan ends with a fade and the ten-second countdown before "$OFF".
sleep 20

errors=0
[ -f "$home/error.txt" ] && errors=$(grep -c . "$home/error.txt" || true)
count() { grep -c -F "$(printf 'recv\t%s' "$1")" "$home/txsim.log" || true; }
peak=$(awk -F, 'NR > 1 && $2 > m { m = $2 } END { print m }' "$home/rss.csv")
first=$(awk -F, 'NR > 1 && $1 >= 0 { print $2; exit }' "$home/rss.csv")
growth_kb=$((final - ${baseline:-$first}))
echo "plan seconds:          $seconds"
echo "RSS at plan start:     $((first / 1024)) MB"
echo "RSS after ${warmup} s:        $(( ${baseline:-$first} / 1024 )) MB"
echo "RSS at plan end:       $((final / 1024)) MB (peak $((peak / 1024)) MB)"
echo "RSS growth:            $(awk -v k="$growth_kb" 'BEGIN { printf "%.2f", k / 1024 }') MB"
echo "console CPU time:      $(cpu_s) s"
echo "error.txt lines:       $errors"
echo "polls (\$MESS=?):       $(count '$MESS=?')"
echo "switch on/off:         \$ON $(count '$ON'), \$OFF $(count '$OFF')"
echo "samples:               $home/rss.csv"
[ "$growth_kb" -lt 5120 ] && [ "$errors" -eq 0 ]
