#!/usr/bin/env bash
# Tests the Windows programs under Wine, after building them (scripts/windows/build.sh):
#  1. the tests built for Windows (base, link, zones, music, schedule, record, readers, ...), run by CTest
#     through Wine, offscreen;
#  2. end to end: rfpa-console.exe against this machine's rfpa-txsim on a pseudo-terminal mapped to COM5,
#     a plan of two songs into a WAV file, then on Wine's default device (tests/windows/test_wine_e2e.cpp,
#     built natively);
#  3. the packages: the zip's contents, and the installer installed silently into the Wine prefix, the
#     installed console asked its version, then uninstalled silently.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
hide_serial_ports "$PWD/scripts/windows/test.sh" "$@"
bash scripts/windows/build.sh
ensure_prefix
status=0

echo "== Windows tests under Wine"
# test_crashsafe kills a writer a thousand times; under Wine each start takes about half a second, which
# makes it an hour: it runs on Linux, where the same stores save the same way.
ctest --test-dir build-win --output-on-failure --timeout 300 -j2 -E '^test_crashsafe$' || status=1

echo "== End to end under Wine"
[ -f build/build.ninja ] || bash scripts/build.sh
cmake --build build --target test_wine_e2e rfpa-txsim
# Wine's first program after its server starts waits for the server's own services: started here, so the
# plan the test sets a minute ahead is not missed by a slow first start.
"$wine" cmd /c exit
RFPA_WINE_CONSOLE="$PWD/build-win/bin/rfpa-console.exe" build/tests/test_wine_e2e || status=1
/usr/lib/wine/wineserver -k || true

echo "== Packages"
bash scripts/windows/package.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
zip=build-win/rfpa-console-$version-win64.zip
setup=build-win/rfpa-console-$version-setup.exe
listing=$(unzip -Z1 "$zip")
for needed in rfpa-console.exe rfpa-txsim.exe rfpa-probe.exe Setting.ini Qt6Core.dll Qt6Widgets.dll \
    Qt6SerialPort.dll Qt6Multimedia.dll Qt6Sql.dll Qt6Charts.dll Qt6Core5Compat.dll avcodec-59.dll \
    avformat-59.dll swresample-4.dll libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll \
    sqldrivers/qsqlite.dll multimedia/windowsmediaplugin.dll styles/qwindowsvistastyle.dll; do
    if ! grep -qx "rfpa-console-$version-win64/$needed" <<< "$listing"; then
        echo "the zip lacks $needed" >&2
        status=1
    fi
done
unpacked=$(mktemp -d)
unzip -q "$zip" -d "$unpacked"
answer=$("$wine" "$unpacked/rfpa-console-$version-win64/rfpa-console.exe" --version | tr -d '\r')
echo "portable console: $answer"
[ "$answer" = "rfpa-console $version" ] || status=1
rm -rf "$unpacked"

installed="$WINEPREFIX/drive_c/Program Files/rfpa-console"
"$wine" "$setup" /S
/usr/lib/wine/wineserver -w
answer=$("$wine" "$installed/rfpa-console.exe" --version | tr -d '\r')
echo "installed console: $answer"
[ "$answer" = "rfpa-console $version" ] || status=1
[ -f "$installed/defaults/Setting.ini" ] || { echo "no default Setting.ini installed" >&2; status=1; }
ls "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"*.lnk > /dev/null \
    || { echo "no Start menu entry" >&2; status=1; }
"$wine" "$installed/uninstall.exe" /S
/usr/lib/wine/wineserver -w
sleep 2 # the uninstaller copies itself away and finishes from there
if [ -e "$installed/rfpa-console.exe" ]; then
    echo "the uninstaller left the console behind" >&2
    status=1
fi

[ $status -eq 0 ] && echo "Windows tests passed" || echo "Windows tests FAILED" >&2
exit $status
