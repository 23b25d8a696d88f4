#!/usr/bin/env bash
# Builds the Windows SDK that the console's Windows programs are built against, once per machine, into
# RFPA_WIN_SDK (default ~/.cache/rfpa-win-sdk), from sources only:
#   qt/      Qt 6.4.2 for win32-g++ (qtbase, qtshadertools, qtserialport, qt5compat, qtcharts, qtmultimedia),
#            cross-compiled with Debian's host Qt 6.4.2 tools
#   ffmpeg/  FFmpeg 5.1 with just the demuxers, decoders and protocols the console reads
#   deps/    SQLite (for Qt's SQL driver), GoogleTest (for the tests), libical
# Debian's source packages are used where Debian serves them; the Qt modules it does not serve come from
# RFPA_WIN_QT_SOURCES (default ../shared/windows-src beside the checkout). Every part is stamped when it is
# installed, so a run after an interruption goes on where it stopped, and a run on a complete SDK only
# checks the stamps. Shared libraries throughout: Qt and FFmpeg are LGPL, and DLLs beside the program keep
# them replaceable; it is also how each part was first tried here.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
export RFPA_WIN_SDK=${RFPA_WIN_SDK:-$HOME/.cache/rfpa-win-sdk}
sdk=$RFPA_WIN_SDK
qt_sources=${RFPA_WIN_QT_SOURCES:-$repo/../shared/windows-src}
jobs=$(nproc)
qt_version=6.4.2
parts=(sources googletest sqlite ffmpeg libical qtbase qtshadertools qtserialport qt5compat qtcharts qtmultimedia)

bash "$repo/scripts/windows/install-deps.sh"
mkdir -p "$sdk/stamps" "$sdk/sources" "$sdk/work"
toolchain=$sdk/mingw-w64.cmake
cp "$repo/cmake/windows/mingw-w64.cmake" "$toolchain"
host_qt=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
mingw_include=/usr/x86_64-w64-mingw32/include
mingw_lib=/usr/x86_64-w64-mingw32/lib

say() { echo "[sdk $(date +%H:%M:%S)] $*"; }

# Unpacks a tarball into the work folder and prints the folder it made.
unpack() {
    local top
    top=$(tar -tf "$1" | head -1 | cut -d/ -f1)
    rm -rf "$sdk/work/$top"
    tar -xf "$1" -C "$sdk/work"
    echo "$sdk/work/$top"
}

# The orig tarball of a Debian source package, fetched by the sources step.
debian_orig() {
    local found
    found=$(ls "$sdk/sources/$1"_*.orig.tar.[gx]z 2>/dev/null | grep -v '\.asc$' | head -1 || true)
    [ -n "$found" ] || { echo "no source tarball of $1 in $sdk/sources" >&2; exit 1; }
    echo "$found"
}

# Debian's source packages through a private sources list, so the system's apt state stays as it is.
build_sources() {
    local apt_dir=$sdk/sources/apt
    mkdir -p "$apt_dir/lists/partial"
    cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
    local apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt_dir/lists")
    apt-get "${apt_opts[@]}" update
    local package
    for package in qt6-base qt6-shadertools qt6-multimedia ffmpeg sqlite3 libical3; do
        # libical3's Debian part is not served; its orig tarball is, and that is all that is used.
        (cd "$sdk/sources" && apt-get "${apt_opts[@]}" source --download-only "$package") || true
    done
    for package in qt6-base qt6-shadertools qt6-multimedia ffmpeg sqlite3 libical3; do
        debian_orig "$package" > /dev/null
    done
    for module in qtserialport qt5compat qtcharts; do
        cp "$qt_sources/$module-everywhere-src-$qt_version.tar.xz" "$sdk/sources/"
    done
}

build_googletest() {
    cmake -S /usr/src/googletest -B "$sdk/work/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdk/deps" -DBUILD_GMOCK=ON
    cmake --build "$sdk/work/googletest" -j "$jobs"
    cmake --install "$sdk/work/googletest"
}

# SQLite as the one-file amalgamation, a static library that Qt's SQLite driver takes in.
build_sqlite() {
    local src
    src=$(unpack "$(debian_orig sqlite3)")
    if [ ! -f "$src/sqlite3.c" ]; then
        (cd "$src" && ./configure --disable-tcl > /dev/null && make sqlite3.c > /dev/null)
    fi
    mkdir -p "$sdk/deps/include" "$sdk/deps/lib"
    x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE \
        -DSQLITE_ENABLE_COLUMN_METADATA -c "$src/sqlite3.c" -o "$sdk/work/sqlite3.o"
    x86_64-w64-mingw32-ar rcs "$sdk/deps/lib/libsqlite3.a" "$sdk/work/sqlite3.o"
    cp "$src/sqlite3.h" "$src/sqlite3ext.h" "$sdk/deps/include/"
}

build_ffmpeg() {
    local src
    src=$(unpack "$(debian_orig ffmpeg)")
    (cd "$src" && ./configure --prefix="$sdk/ffmpeg" --target-os=mingw32 --arch=x86_64 \
        --cross-prefix=x86_64-w64-mingw32- --cc=x86_64-w64-mingw32-gcc-posix --cxx=x86_64-w64-mingw32-g++-posix \
        --enable-shared --disable-static --disable-programs --disable-doc --disable-debug \
        --disable-everything --disable-autodetect --enable-schannel --enable-w32threads \
        --disable-avdevice --disable-avfilter --disable-swscale --disable-postproc --enable-swresample \
        --enable-demuxer=mp3,ogg,asf,wav \
        --enable-decoder=mp1,mp1float,mp2,mp2float,mp3,mp3float,vorbis,opus,flac,wmav1,wmav2,wmapro \
        --enable-decoder=pcm_u8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le,pcm_alaw,pcm_mulaw \
        --enable-decoder=adpcm_ms,adpcm_ima_wav \
        --enable-parser=mpegaudio,vorbis,opus,flac \
        --enable-protocol=file,http,https,tcp,tls,httpproxy,ftp,mmsh,mmst)
    make -C "$src" -j "$jobs"
    make -C "$src" install
}

build_libical() {
    local src
    src=$(unpack "$(debian_orig libical3)")
    cmake -S "$src" -B "$sdk/work/libical-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdk/deps" -DSTATIC_ONLY=ON \
        -DICAL_GLIB=OFF -DICAL_BUILD_DOCS=OFF -DLIBICAL_BUILD_TESTING=OFF -DENABLE_GTK_DOC=OFF \
        -DGOBJECT_INTROSPECTION=OFF -DICAL_GLIB_VAPI=OFF -DUSE_BUILTIN_TZDATA=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON -DCMAKE_DISABLE_FIND_PACKAGE_BDB=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON
    cmake --build "$sdk/work/libical-build" -j "$jobs"
    cmake --install "$sdk/work/libical-build"
}

build_qtbase() {
    local src
    src=$(unpack "$(debian_orig qt6-base)")
    # No wintab in Debian's tarball (tablet input off); OpenGL off, and with it the dynamic GL loader that
    # 6.4.2 would otherwise still compile into the Windows platform plugin.
    cmake -S "$src" -B "$sdk/work/qtbase-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release "${host_qt[@]}" -DCMAKE_INSTALL_PREFIX="$sdk/qt" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF \
        -DINPUT_openssl=no -DFEATURE_system_sqlite=ON -DFEATURE_sql_sqlite=ON \
        -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
        -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
    cmake --build "$sdk/work/qtbase-build" -j "$jobs"
    cmake --install "$sdk/work/qtbase-build"
}

# A Qt module configured against the installed qtbase.
qt_module() { # TARBALL [CMAKE ARGS...]
    local src name
    src=$(unpack "$1")
    shift
    name=$(basename "$src")
    "$sdk/qt/bin/qt-cmake" -S "$src" -B "$sdk/work/$name-build" -G Ninja "${host_qt[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "$@"
    cmake --build "$sdk/work/$name-build" -j "$jobs"
    cmake --install "$sdk/work/$name-build"
}

build_qtshadertools() { qt_module "$(debian_orig qt6-shadertools)"; }
build_qtserialport() { qt_module "$sdk/sources/qtserialport-everywhere-src-$qt_version.tar.xz"; }
build_qt5compat() { qt_module "$sdk/sources/qt5compat-everywhere-src-$qt_version.tar.xz"; }
build_qtcharts() { qt_module "$sdk/sources/qtcharts-everywhere-src-$qt_version.tar.xz"; }

# The Windows backend includes and links Windows headers and libraries by names whose case differs from
# MinGW's files (and one Qt header as "QUrl.h"): a folder of links with those names stands in.
build_qtmultimedia() {
    local aliases=$sdk/work/case-aliases header
    rm -rf "$aliases"
    mkdir -p "$aliases"
    for header in Dbt.h Functiondiscoverykeys_devpkey.h InitGuid.h Mferror.h Mfidl.h Mfreadwrite.h Wmcodecdsp.h; do
        ln -s "$mingw_include/${header,,}" "$aliases/$header"
    done
    ln -s "$sdk/qt/include/QtCore/qurl.h" "$aliases/QUrl.h"
    qt_module "$(debian_orig qt6-multimedia)" -DCMAKE_CXX_FLAGS="-I$aliases" -DFEATURE_ffmpeg=OFF \
        -DFEATURE_gstreamer=OFF -DWMF_MF_LIBRARY="$mingw_lib/libmf.a" \
        -DWMF_MFUUID_LIBRARY="$mingw_lib/libmfuuid.a" -DWMF_MFPLAT_LIBRARY="$mingw_lib/libmfplat.a" \
        -DWMF_MFCORE_LIBRARY="$mingw_lib/libmfcore.a" -DWMF_PROPSYS_LIBRARY="$mingw_lib/libpropsys.a"
}

started=$(date +%s)
for part in "${parts[@]}"; do
    if [ -f "$sdk/stamps/$part" ]; then
        continue
    fi
    say "building $part"
    part_started=$(date +%s)
    "build_$part"
    echo "$(( $(date +%s) - part_started ))" > "$sdk/stamps/$part"
    say "$part done in $(( $(date +%s) - part_started )) s"
    rm -rf "$sdk/work"/*
done
printf '%s\n' "${parts[@]}" > "$sdk/complete"
say "SDK complete in $sdk ($(( $(date +%s) - started )) s this run)"
