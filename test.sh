#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the C++ formatting, builds everything and runs every test through CTest (install and Debian package tests
# included), then the plain C++ core cross-built for Windows and its tests under Wine, then
# the same suite but those built with AddressSanitizer and UBSan, then each fuzz target for
# a bounded time.
# Non-zero on any failure.
#   VQ_QUICK=1 ./test.sh     only the plain build and its tests, and the core for Windows
#   VQ_FUZZ_SECONDS=N        seconds per fuzz target (default 30)
set -e
cd "$(dirname "$0")"
./scripts/deps.sh test

echo "== format"
sh scripts/check-format.sh

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2 --timeout 300

echo "== core for Windows under Wine"
VQ_HOST_SIM="$(pwd)/build/bin/vqr30-sim" ./scripts/windows/test-core.sh

# The whole Windows program (Qt for Windows takes over an hour to build the first time).
if [ -n "$VQ_WINDOWS" ]; then
    echo "== the Windows program under Wine"
    ./scripts/windows/test.sh
fi

[ -n "$VQ_QUICK" ] && exit 0

echo "== build and test with AddressSanitizer and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build-asan
# A leak the system's font or display libraries keep for the process would be named by
# its function in lsan.supp. The install and package tests are left out: they install and
# package the plain tree's program.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS="suppressions=$(pwd)/tests/support/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j2 --timeout 600 -LE install

echo "== fuzz"
./fuzz/run.sh "${VQ_FUZZ_SECONDS:-30}"
