#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program for 64-bit Windows and packs what a Windows user expects: a portable
# zip and an installer, both in build-win/.
#   scripts/windows/build.sh
# Qt for Windows comes from scripts/windows/build-qt.sh, libqrencode from
# scripts/windows/build-qrencode.sh (their caches are reused).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
qt=$(scripts/windows/build-qt.sh | tail -n 1)
# The web panel's libraries: Boost's headers (Asio, Beast) and libqrencode built for Windows.
boost=$(scripts/windows/boost-headers.sh | tail -n 1)
qrencode=$(scripts/windows/build-qrencode.sh | tail -n 1)

build=${VQ_WINDOWS_BUILD:-build-win}
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" -DVQ_QT_WINDOWS="$qt" \
    -DCMAKE_PREFIX_PATH="$qrencode" -DVQ_BOOST_INCLUDE_DIR="$boost" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="${VQ_WINDOWS_TESTS:-OFF}" \
    -DVQ_HOST_SIM="${VQ_HOST_SIM:-$here/build/bin/vqr30-sim}" $launcher >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
version=$(sed -n 's/^project(vqr30 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
ls -l "$build/vqr30-panel-$version-win64.zip" "$build/vqr30-panel-$version-win64-setup.exe"
