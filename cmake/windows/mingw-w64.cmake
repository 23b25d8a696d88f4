# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads, which std::thread and Qt need).
# The SDK (Qt, FFmpeg and the rest, built by scripts/windows/sdk.sh) is found under RFPA_WIN_SDK.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(DEFINED ENV{RFPA_WIN_SDK} AND NOT "$ENV{RFPA_WIN_SDK}" STREQUAL "")
    set(RFPA_WIN_SDK "$ENV{RFPA_WIN_SDK}")
else()
    set(RFPA_WIN_SDK "$ENV{HOME}/.cache/rfpa-win-sdk")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${RFPA_WIN_SDK}/qt ${RFPA_WIN_SDK}/ffmpeg ${RFPA_WIN_SDK}/deps)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
