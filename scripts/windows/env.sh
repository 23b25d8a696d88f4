# Sourced by the Windows scripts: where the SDK, the build and the Wine prefix are, and how to run a
# Windows program under Wine with the DLLs it needs.
export RFPA_WIN_SDK=${RFPA_WIN_SDK:-$HOME/.cache/rfpa-win-sdk}
export WINEPREFIX=${RFPA_WINEPREFIX:-$HOME/.cache/rfpa-wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
mingw_runtime=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

sdk_complete() { [ -f "$RFPA_WIN_SDK/complete" ]; }

# Windows' view of a folder of this machine (Wine maps the root to drive Z:).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The DLL folders a Windows program of this build looks in, as Wine's WINEPATH.
dll_path() {
    local folders=("$RFPA_WIN_SDK/qt/bin" "$RFPA_WIN_SDK/ffmpeg/bin" "$RFPA_WIN_SDK/deps/bin" "${mingw_runtime[@]}")
    local joined="" f
    for f in "${folders[@]}"; do joined+="$(windows_path "$f");"; done
    printf '%s' "${joined%;}"
}

# Qt's offscreen platform on Windows reads font files from one folder: the fonts the Linux tests draw
# with (DejaVu, and WenQuanYi for Chinese), so that texts measure alike.
qt_font_folder=$WINEPREFIX/qt-fonts

# Makes the Wine prefix once: Windows 10 (Qt 6's oldest), no desktop integration.
ensure_prefix() {
    [ -f "$WINEPREFIX/.rfpa-ready" ] && return
    mkdir -p "$WINEPREFIX" "$qt_font_folder"
    "$wine" wineboot -i > /dev/null 2>&1
    "$wine" winecfg -v win10 > /dev/null 2>&1
    /usr/lib/wine/wineserver -w
    ln -sf /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/wqy/*.ttc "$qt_font_folder/"
    touch "$WINEPREFIX/.rfpa-ready"
}

# A machine's own serial ports (a virtual machine's UART, /dev/ttyS0) appear in Wine as COM ports, and
# Wine's serial driver blocks in WaitCommEvent on such a port, which the console's port search opens. The
# Windows tests therefore run in a mount namespace of their own where /dev/ttyS* are /dev/null: call
# this first with the script's own path and arguments; it runs the script again in there (once), with a
# Wine server of its own. Where namespaces are not allowed it goes on as it is and says so.
hide_serial_ports() {
    [ -n "${RFPA_SERIAL_PORTS_HIDDEN:-}" ] && return
    local script=$1
    shift
    if unshare -m --propagation private true 2> /dev/null; then
        /usr/lib/wine/wineserver -k 2> /dev/null || true
        exec unshare -m --propagation private env RFPA_SERIAL_PORTS_HIDDEN=1 bash -c '
            for port in /dev/ttyS*; do [ -e "$port" ] && mount --bind /dev/null "$port"; done
            exec bash "$0" "$@"' "$script" "$@"
    fi
    echo "note: no mount namespace here; Wine sees this machine's serial ports" >&2
}
