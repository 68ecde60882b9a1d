#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets and runs each for a bounded time.
#
#   fuzz/run.sh [SECONDS]          (default 30 seconds per target)
#
# Targets: those named by vq_add_fuzz in fuzz/CMakeLists.txt, e.g. settings_fuzz (load,
# save, load the settings file) and tick_fuzz (queue, polls and link tick against a plain
# line-by-line reference model), chirp_fuzz (preset import of any CSV), rigctl_fuzz
# (network requests through the parser, the answer forms and a session), rfc2217_fuzz
# (the Telnet / COM-PORT-OPTION reader against any server bytes), frequency_list_fuzz
# (frequencies.csv read and written back), web_request_fuzz (HTTP requests and WebSocket
# frames through the web server's parsing and limits), web_page_ops_fuzz (any request to
# the web panel's routes, any message to its operations). CMake builds them
# with clang++-14 (-DVQ_FUZZ=ON:
# -fsanitize=fuzzer,address,undefined over the engine) in build-fuzz/ (or
# $VQ_FUZZ_BUILD). Each run starts from a scratch copy of its seed corpus
# in fuzz/corpus-run/, so the committed corpus under fuzz/corpus/ does not grow; crash
# inputs land in build-fuzz/artifacts/. Exits non-zero if a build fails or a target finds
# a crash, a leak or a sanitizer report.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_EACH=${1:-30}
OUT=${VQ_FUZZ_BUILD:-$ROOT/build-fuzz}
CXX=${VQ_FUZZ_CXX:-clang++-14}
SCRATCH=$ROOT/fuzz/corpus-run

case $SECONDS_EACH in
    ''|*[!0-9]*) echo "fuzz/run.sh: SECONDS must be a whole number" >&2; exit 2 ;;
esac
if ! command -v "$CXX" >/dev/null 2>&1; then
    echo "fuzz/run.sh: $CXX not found (Debian packages clang-14 and libclang-rt-14-dev)" >&2
    exit 2
fi

mkdir -p "$OUT/artifacts" "$SCRATCH"

echo "== building the fuzz targets"
if ! cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$CXX" -DVQ_FUZZ=ON \
        >"$OUT/configure.log" 2>&1; then
    echo "fuzz/run.sh: configuring $OUT failed" >&2
    tail -20 "$OUT/configure.log" >&2
    exit 1
fi
if ! cmake --build "$OUT" --target vq_fuzz; then
    echo "fuzz/run.sh: building the fuzz targets failed" >&2
    exit 1
fi

status=0
while read -r name; do
    target=${name}_fuzz
    corpus=$SCRATCH/$name
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp -r "$ROOT/fuzz/corpus/$name/." "$corpus/"
    echo "== running $target for ${SECONDS_EACH}s"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$OUT/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$OUT/artifacts/$target-" "$corpus" </dev/null \
        >"$OUT/$target.log" 2>&1
    rc=$?
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)' "$OUT/$target.log"
    echo "   corpus: $(ls "$corpus" | wc -l) inputs (started from $(ls "$ROOT/fuzz/corpus/$name" | wc -l))"
    if [ $rc -ne 0 ]; then
        echo "fuzz/run.sh: $target failed (exit $rc); log: $OUT/$target.log" >&2
        tail -40 "$OUT/$target.log" >&2
        status=1
    else
        echo "   $target: no crash"
    fi
done <"$OUT/fuzz/targets.txt"
exit $status
