#!/usr/bin/env bash
# Makes what Windows users get, from the Windows build (built first when needed):
#   build-win/rfpa-console-<version>-win64.zip   portable: the programs, their DLLs and Qt plugins, the
#                                                default Setting.ini beside the programs (data kept there)
#   build-win/rfpa-console-<version>-setup.exe   the installer (NSIS): Program Files, Start menu entry,
#                                                uninstaller, data in %LOCALAPPDATA%\rfpa-console; /S installs
#                                                silently
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
bash scripts/windows/build.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
stage=build-win/stage
rm -rf "$stage"
cmake --install build-win --prefix "$stage" --strip

# The Qt plugins the console loads: the Windows platform and style, the SQLite driver of the record, the
# Windows audio backend, and the image readers for Splash.jpg and icons.
qt_plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll sqldrivers/qsqlite.dll
    multimedia/windowsmediaplugin.dll imageformats/qjpeg.dll imageformats/qico.dll imageformats/qgif.dll)
for plugin in "${qt_plugins[@]}"; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$RFPA_WIN_SDK/qt/plugins/$plugin" "$stage/$plugin"
done

# Every DLL the programs and plugins import, found among the SDK's and MinGW's; Windows' own are left out.
dll_folders=("$RFPA_WIN_SDK/qt/bin" "$RFPA_WIN_SDK/ffmpeg/bin" "$RFPA_WIN_SDK/deps/bin" "${mingw_runtime[@]}")
find_dll() {
    local folder found
    for folder in "${dll_folders[@]}"; do
        found=$(find "$folder" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
        [ -n "$found" ] && { echo "$found"; return; }
    done
}
pending=$(find "$stage" -iname '*.exe' -o -iname '*.dll')
while [ -n "$pending" ]; do
    next=""
    for binary in $pending; do
        for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
            [ -e "$stage/$dll" ] && continue
            source_dll=$(find_dll "$dll")
            [ -z "$source_dll" ] && continue
            cp "$source_dll" "$stage/$dll"
            x86_64-w64-mingw32-strip --strip-unneeded "$stage/$dll"
            next+=" $stage/$dll"
        done
    done
    pending=$next
done

# The portable zip: the default settings beside the programs.
portable_name=rfpa-console-$version-win64
portable=build-win/$portable_name
rm -rf "$portable" "$portable.zip"
cp -r "$stage" "$portable"
mv "$portable/defaults/Setting.ini" "$portable/Setting.ini"
rmdir "$portable/defaults"
(cd build-win && zip -qr "$portable_name.zip" "$portable_name")
rm -rf "$portable"

# The installer, with the lists of what it installs and removes made from the staged files.
lists=build-win/nsis
rm -rf "$lists"
mkdir -p "$lists"
(
    cd "$stage"
    find . -mindepth 1 -type d | sort | while read -r dir; do
        echo "CreateDirectory \"\$INSTDIR\\${dir#./}\"" | sed 's|/|\\|g'
    done
    find . -type f | sort | while read -r file; do
        folder=$(dirname "${file#./}")
        [ "$folder" = . ] && folder="" || folder="\\$folder"
        printf 'SetOutPath "$INSTDIR%s"\nFile "%s"\n' "${folder//\//\\}" "$PWD/${file#./}"
    done
    echo 'SetOutPath "$INSTDIR"'
) > "$lists/install.nsh"
(
    cd "$stage"
    find . -type f | sort | while read -r file; do
        rel=${file#./}
        echo "Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    find . -mindepth 1 -type d | sort -r | while read -r dir; do
        rel=${dir#./}
        echo "RMDir \"\$INSTDIR\\${rel//\//\\}\""
    done
) > "$lists/uninstall.nsh"
makensis -V2 -DVERSION="$version" -DFILES="$PWD/$lists" -DICON="$PWD/share/icons/rfpa-console.ico" \
    -DOUTFILE="$PWD/build-win/rfpa-console-$version-setup.exe" share/windows/installer.nsi

ls -l "build-win/$portable_name.zip" "build-win/rfpa-console-$version-setup.exe"
