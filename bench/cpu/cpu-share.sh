#!/usr/bin/env bash
# What the console costs an installation that runs for months: the share of one core it takes idle on the
# music page, connected to the simulated transmitter, and while it plays a 192 kbit/s MP3 with the
# spectrum on screen, beside a widely used desktop player (Audacious, GTK interface) playing the same
# file. Both play into the null sink of a PulseAudio server of the script's own and run on one Xvfb
# screen; CPU comes from /proc (user + system time) over the same window.
#
#   bash bench/cpu/cpu-share.sh            # 30-second windows
#   SECONDS_PER_RUN=60 bash bench/cpu/cpu-share.sh
#
# Needs xvfb, pulseaudio, ffmpeg (from scripts/install-deps.sh); installs Debian's audacious when it is
# missing and the script runs as root, and skips the player otherwise.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD:-build}"
window="${SECONDS_PER_RUN:-30}"
warmup=10

if ! command -v audacious >/dev/null && [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends audacious >/dev/null 2>&1 \
        || { apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends audacious >/dev/null; }
fi

work=$(mktemp -d /tmp/rfpa-cpu.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/run" "$work/home/PlayList" "$work/tmp" "$work/player"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp"

# A private sound server whose default output is a null sink, so nothing is heard and nothing else
# shares it.
export PULSE_SERVER="unix:$work/run/pulse.sock"
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    -L "module-native-protocol-unix socket=$work/run/pulse.sock auth-anonymous=1" \
    -L "module-null-sink sink_name=bench" -L "module-always-sink" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink bench

display=":$((100 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
sleep 1

song="$work/song.mp3"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=600" -f lavfi -i "anoisesrc=d=600:a=0.05" \
    -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -ar 44100 -b:a 192k "$song"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Share of one core, in per cent, that process $1 takes over the next $window seconds.
share() {
    local before after
    before=$(cpu_ticks "$1")
    sleep "$window"
    after=$(cpu_ticks "$1")
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$window" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

# The console, connected to the simulator, with a plan that starts 20 s after it does and plays the song.
. scripts/plan-files.sh
start_epoch=$(( $(date +%s) + 20 + window + warmup ))
start=$(date -d "@$start_epoch" +%H:%M:%S)
end=$(date -d "@$(( start_epoch + 600 ))" +%H:%M:%S)
write_song_list "$work/home/PlayList/20240101000000.lst" bench "$song:600"
write_schedule "$work/home/PlayList/Scheduled_tasks.lst" bench bench "$start" "$end" 0 20240101000000
cp share/Setting.ini "$work/home/Setting.ini"
crlf "[SONG]" "Start=1" >>"$work/home/Setting.ini"

exec 3< <(exec "$build/bin/rfpa-txsim" --link="$work/home/txsim-tty" --configure="$work/home/Setting.ini" \
    --log="$work/txsim.log" </dev/null 2>/dev/null)
pids+=($!)
read -r -t 10 _ <&3
RFPA_HOME="$work/home" "$build/bin/rfpa-console" >"$work/console.log" 2>&1 &
console=$!
pids+=("$console")
sleep "$warmup"
idle=$(share "$console")
echo "console idle:                 $idle % of a core"
while [ "$(date +%s)" -lt $(( start_epoch + warmup )) ]; do sleep 1; done
playing=$(share "$console")
echo "console playing (spectrum):   $playing % of a core"
kill "$console"

if command -v audacious >/dev/null; then
    HOME="$work/player" audacious --play "$song" >"$work/player.log" 2>&1 &
    player=$!
    pids+=("$player")
    sleep "$warmup"
    reference=$(share "$player")
    echo "audacious playing:            $reference % of a core"
    awk -v c="$playing" -v p="$reference" 'BEGIN { if (p > 0) printf "console / player:             %.2f\n", c / p }'
else
    echo "audacious not installed: the side-by-side run is skipped"
fi
