#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the plain C++ core (settings, link, net, the web server) and its tests for 64-bit Windows
# with mingw-w64, without Qt, and runs the tests through CTest under Wine, in a Wine
# prefix inside the build folder. Non-zero on any failure.
#   scripts/windows/test-core.sh
#   VQ_HOST_SIM=<path>   the Linux simulator for the serial test through Wine's COM7
#                        (default: build/bin/vqr30-sim, built when the Linux tree is there)
set -e
cd "$(dirname "$0")/../.."
./scripts/deps.sh windows
started=$(date +%s)
build=build-win-core

sim=${VQ_HOST_SIM:-$(pwd)/build/bin/vqr30-sim}
if [ -z "$VQ_HOST_SIM" ] && [ -f build/build.ninja ]; then
    cmake --build build --target vqr30-sim >/dev/null
fi
[ -x "$sim" ] || echo "no Linux simulator at $sim: the serial test through Wine's COM7 is skipped"

launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# The web server is plain C++ over Boost's headers, in the core.
boost=$(scripts/windows/boost-headers.sh | tail -n 1)
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=ON -DVQ_CORE_ONLY=ON -DVQ_BOOST_INCLUDE_DIR="$boost" -DVQ_HOST_SIM="$sim" $launcher >/dev/null
cmake --build "$build"
built=$(date +%s)

prefix=$(pwd)/$build/wine
# Wine's processes of this prefix end with the run, whatever its outcome.
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT
"$build/wine-run" cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300
echo "core for Windows: built in $((built - started)) s, tested under Wine in $(($(date +%s) - built)) s"
