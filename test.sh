#!/bin/sh
# Builds everything and runs every test through CTest. Non-zero on any failure.
set -e
cd "$(dirname "$0")"
./scripts/deps.sh

BUILD=${VQ_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD"
ctest --test-dir "$BUILD" --output-on-failure -j2 --timeout 300
