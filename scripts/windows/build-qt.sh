#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt's base module (Core, Gui, Widgets, Network, Test; the windows and offscreen
# platforms) for 64-bit Windows with mingw-w64, from Debian's own source of the host Qt's
# version, into a cache folder outside the tree. A complete cache is reused at once; an
# interrupted build starts again cleanly.
#   scripts/windows/build-qt.sh            prints the cache folder on its last line
#   VQ_QT_WINDOWS=<folder>                 the cache folder (default below)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/deps.sh" windows

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)     # e.g. 6.4.2+dfsg-10
upstream=$(echo "$version" | sed 's/[+~-].*//')           # 6.4.2
cache=${VQ_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/vqr30-panel/qt-$upstream-mingw64}

if [ -f "$cache/.complete" ]; then
    echo "Qt $upstream for Windows is in the cache"
    echo "$cache"
    exit 0
fi

start=$(date +%s)
work="$cache.build"
rm -rf "$cache" "$work"
mkdir -p "$work"
cd "$work"

# Debian's sources, fetchable by apt-get source.
sh "$here/scripts/windows/deb-src.sh" "qt6-base=$version"
apt-get source -qq "qt6-base=$version" >/dev/null 2>&1 || apt-get source "qt6-base=$version"
src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$src" ] || { echo "no qt6-base source unpacked in $work" >&2; exit 1; }

# OpenGL really off (the windows platform plugin otherwise wants it), Direct2D and
# DirectWrite 3 off (they do not link with this mingw), every third-party library bundled.
cmake -S "$src" -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$work/install" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_testlib=ON \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
cmake --build build >build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
cmake --install build >install.log 2>&1 || { tail -n 20 install.log >&2; exit 1; }

mv "$work/install" "$cache"
echo "$version" >"$cache/.complete"
cd /
rm -rf "$work"
echo "Qt $upstream for Windows built in $(( ($(date +%s) - start) / 60 )) min"
echo "$cache"
