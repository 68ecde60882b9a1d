#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Round trip of "f" (p50, p99) and the server's CPU time over the run, side by side:
# our server (with a receiver that answers at once) and Hamlib's rigctld with its dummy radio.
#
#   bench/rigctl-latency/run.sh [REQUESTS] [BUILD]      (defaults 2000, build)
#
# Needs rigctld (Debian package libhamlib-utils) and the build's bench/ programs.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
REQUESTS=${1:-2000}
BUILD=${2:-$ROOT/build}
BIN=$BUILD/bench
command -v rigctld >/dev/null || { echo "rigctld not found (libhamlib-utils)" >&2; exit 2; }
for p in rigctl-rtt rigctl-fake-host; do
    [ -x "$BIN/$p" ] || { echo "$BIN/$p missing: cmake --build $BUILD --target $p" >&2; exit 2; }
done

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

# CPU seconds (user + system) a process has used so far.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$1/stat"; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

measure() {  # name pid port
    local before after line
    before=$(cpu "$2")
    line=$("$BIN/rigctl-rtt" 127.0.0.1 "$3" "$REQUESTS")
    after=$(cpu "$2")
    printf '%-14s %s  server CPU %s s\n' "$1" "$line" "$(awk -v a="$after" -v b="$before" 'BEGIN { printf "%.3f", a - b }')"
}

exec 3< <("$BIN/rigctl-fake-host" 0)
pids+=($!)
read -r ours <&3

theirs=$(free_port)
rigctld -m 1 -T 127.0.0.1 -t "$theirs" &
pids+=($!)
for _ in $(seq 50); do
    (exec 4<>"/dev/tcp/127.0.0.1/$theirs") 2>/dev/null && break
    sleep 0.1
done

measure "vqr30 server" "${pids[0]}" "$ours"
measure "rigctld -m 1" "${pids[1]}" "$theirs"
