#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole Windows stage: Qt for Windows (built once into its cache), the program with its
# unit and widget tests, those tests under Wine, the portable zip and the installer, and
# the end-to-end run of the Windows program through Wine's COM1. Non-zero on any failure.
#   scripts/windows/test.sh        (./test.sh runs it when VQ_WINDOWS=1)
set -eu
cd "$(dirname "$0")/../.."
./scripts/deps.sh test
./scripts/deps.sh windows
started=$(date +%s)

# The Linux simulator stands for the receiver.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vqr30-sim

VQ_WINDOWS_TESTS=ON ./scripts/windows/build.sh
built=$(date +%s)

build=${VQ_WINDOWS_BUILD:-build-win}
trap 'WINEPREFIX="$(pwd)/$build/wine" wineserver -k 2>/dev/null || true' EXIT
"$build/wine-run" cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300
tested=$(date +%s)

./scripts/windows/e2e.sh
echo "Windows: built in $((built - started)) s, tests under Wine $((tested - built)) s, end to end $(($(date +%s) - tested)) s"
