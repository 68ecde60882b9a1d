#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds libqrencode (the web panel dialog's QR code) for 64-bit Windows with mingw-w64, as
# a static library, from Debian's own source of the host library's version, into a cache
# folder outside the tree (include/qrencode.h, lib/libqrencode.a): the Windows build finds
# it through CMAKE_PREFIX_PATH. A complete cache is reused at once.
#   scripts/windows/build-qrencode.sh      prints the cache folder on its last line
#   VQ_QRENCODE_WINDOWS=<folder>           the cache folder (default below)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/deps.sh" windows

version=$(dpkg-query -W -f='${source:Version}' libqrencode-dev)   # e.g. 4.1.1-1
upstream=$(echo "$version" | sed 's/^[0-9]*://; s/[+~-].*//')      # 4.1.1
cache=${VQ_QRENCODE_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/vqr30-panel/qrencode-$upstream-mingw64}

if [ -f "$cache/.complete" ]; then
    echo "libqrencode $upstream for Windows is in the cache"
    echo "$cache"
    exit 0
fi

# A finished build is moved in whole, so a folder there without the mark is not ours.
if [ -d "$cache" ] && [ -n "$(ls -A "$cache")" ]; then
    echo "$cache holds files but no finished libqrencode build: refused (move it away)" >&2
    exit 1
fi
work="$cache.build"
rm -rf "$cache" "$work"
mkdir -p "$work"
cd "$work"

# Debian's sources, fetchable by apt-get source.
sh "$here/scripts/windows/deb-src.sh" "qrencode=$version"
# Each file apt fetches is checked against the signed source index. A mirror that serves
# the upstream tarball the .dsc names but not Debian's packaging leaves that tarball to
# build from, and says so.
apt-get source -qq "qrencode=$version" >/dev/null 2>&1 || apt-get source --download-only "qrencode=$version" >/dev/null 2>&1 || true
src=$(find . -maxdepth 1 -type d -name 'qrencode-*' | head -n 1)
if [ -z "$src" ]; then
    orig=$(find . -maxdepth 1 -name "qrencode_$upstream.orig.tar.*" | head -n 1)
    [ -n "$orig" ] || { echo "apt-get source qrencode=$version fetched nothing in $work" >&2; exit 1; }
    echo "Debian's packaging of qrencode $version was not served: building its upstream source ${orig#./}"
    tar xf "$orig"
    src=$(find . -maxdepth 1 -type d -name 'qrencode-*' | head -n 1)
fi

# The library alone: no command-line tool (it wants libpng), no threads (the program
# encodes on its window thread only, and the static library then needs no pthread).
cmake -S "$src" -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$work/install" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_Iconv=ON \
    >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
cmake --build build >build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
cmake --install build >install.log 2>&1 || { tail -n 20 install.log >&2; exit 1; }
[ -f "$work/install/lib/libqrencode.a" ] && [ -f "$work/install/include/qrencode.h" ] ||
    { echo "the qrencode build installed no lib/libqrencode.a and include/qrencode.h" >&2; exit 1; }

mv "$work/install" "$cache"
echo "$version" >"$cache/.complete"
cd /
rm -rf "$work"
echo "libqrencode $upstream for Windows built"
echo "$cache"
