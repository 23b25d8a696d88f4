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

# Makes the Wine prefix once: Windows 10 (Qt 6's oldest), no desktop integration.
ensure_prefix() {
    [ -f "$WINEPREFIX/.rfpa-ready" ] && return
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i > /dev/null 2>&1
    "$wine" winecfg -v win10 > /dev/null 2>&1
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.rfpa-ready"
}
