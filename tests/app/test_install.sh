#!/usr/bin/env bash
# cmake --install lays out the programs, the default settings and the desktop entry; the installed
# console answers --version and, started for the first time, makes its per-user data folder its
# program folder and fills it with the default Setting.ini.
#   test_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1" source="$2"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/rfpa-console bin/rfpa-txsim bin/rfpa-probe; do
    [ -x "$stage/usr/$f" ] || fail "$f missing"
done
cmp "$source/share/Setting.ini" "$stage/usr/share/rfpa-console/Setting.ini" || fail "default Setting.ini"
desktop-file-validate "$stage/usr/share/applications/rfpa-console.desktop" || fail "desktop entry"
grep -qx 'Exec=rfpa-console' "$stage/usr/share/applications/rfpa-console.desktop" || fail "desktop entry command"
[ -f "$stage/usr/share/icons/hicolor/scalable/apps/rfpa-console.svg" ] || fail "SVG icon"
for size in 16 24 32 48 64 128 256; do
    png="$stage/usr/share/icons/hicolor/${size}x${size}/apps/rfpa-console.png"
    [ -f "$png" ] || fail "${size}px icon missing"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "${size}px icon size"
done

version="$("$stage/usr/bin/rfpa-console" --version)"
[[ "$version" =~ ^rfpa-console\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version: $version"

# First start: nothing is written beside the program, even for a user who could write there.
export HOME="$stage/home" XDG_DATA_HOME="$stage/home/data" XDG_RUNTIME_DIR="$stage/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset RFPA_HOME
QT_QPA_PLATFORM=offscreen RFPA_AUDIO_OUTPUT=null timeout 8 "$stage/usr/bin/rfpa-console" >/dev/null 2>&1 || true
# The console adds its own keys at the end as it runs.
cmp -n "$(stat -c %s "$source/share/Setting.ini")" "$source/share/Setting.ini" "$XDG_DATA_HOME/rfpa-console/Setting.ini" \
    || fail "first start did not fill the data folder"
[ ! -e "$stage/usr/bin/Setting.ini" ] || fail "settings written beside the program"
[ ! -e "$stage/usr/bin/error.txt" ] || fail "error log written beside the program"
echo "PASS"
