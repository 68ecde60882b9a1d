# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads), and runs what
# it builds (tests, test discovery) under Wine.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake [-DVQ_QT_WINDOWS=<Qt for Windows>] ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VQ_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VQ_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VQ_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VQ_MINGW}-windres)
set(CMAKE_AR ${VQ_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VQ_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Qt for Windows (scripts/windows/build-qt.sh) and the libraries built for Windows beside
# it (-DCMAKE_PREFIX_PATH=..., scripts/windows/build-qrencode.sh) are searched as further
# system roots: only Windows libraries there, never the host's /usr.
set(VQ_QT_WINDOWS "" CACHE PATH "Qt for Windows, built by scripts/windows/build-qt.sh")
if(VQ_QT_WINDOWS)
  list(APPEND CMAKE_PREFIX_PATH ${VQ_QT_WINDOWS})
  list(REMOVE_DUPLICATES CMAKE_PREFIX_PATH)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${VQ_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools (moc, rcc, uic) are the host's own, of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "")
