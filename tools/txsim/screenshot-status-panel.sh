#!/usr/bin/env bash
# Takes the README's picture of the status panel with live values: the console under Xvfb, wired to
# rfpa-txsim through a pseudo-terminal in a scratch program folder, grabbed after a few polls.
# Needs xvfb-run, xwd (x11-apps) and convert (imagemagick). Usage: screenshot-status-panel.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${1:-build}/bin"
out=tools/txsim/screenshots/status-panel.png
home=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$home"' EXIT
cp share/Setting.ini "$home/Setting.ini"
exec 3< <(exec "$bin/rfpa-txsim" --link="$home/txsim-tty" --configure="$home/Setting.ini" --log="$home/txsim.log" \
    --model=FM-300ZA --max-power=80 --power=42.5 --freq=96.8 </dev/null)
sim=$!
read -r -t 10 _ <&3
cat > "$home/grab.sh" <<GRAB
#!/usr/bin/env bash
RFPA_HOME="$home" RFPA_AUDIO_OUTPUT=null "$bin/rfpa-console" &
console=\$!
sleep 8
xwd -root -silent > "$home/screen.xwd"
kill \$console
GRAB
xvfb-run -a -s "-screen 0 1280x800x24" bash "$home/grab.sh"
# The status panel sits at the top of the music page's middle column.
convert "$home/screen.xwd" -crop 358x139+370+41 +repage "$out"
echo "wrote $out"
