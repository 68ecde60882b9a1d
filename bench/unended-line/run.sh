#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Memory of vqr30-panel on a line that never ends a line: 4 KiB of 'X' every 5 ms, as a
# wrong device, a wrong speed or a streaming TCP service sends. VmRSS 2 s after the start
# and SECONDS later, through a pseudo-terminal as COM3 and through COM3=tcp://.
#
#   bench/unended-line/run.sh [EXE] [SECONDS]     (default: build/bin/vqr30-panel, 20)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "${1:-$here/../../build/bin/vqr30-panel}")
secs=${2:-20}
port=$((47000 + $$ % 1000))

work=$(mktemp -d)
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    for p in $pids; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

# measure NAME: runs the program in $work until SECONDS have passed, prints the figures
measure() {
    QT_QPA_PLATFORM=offscreen "$work/vqr30-panel" >"$work/panel.log" 2>&1 &
    panel=$!
    sleep 2
    a=$(rss "$panel")
    sleep "$secs"
    b=$(rss "$panel")
    kill "$panel"
    wait "$panel" 2>/dev/null || true
    echo "$1: VmRSS $a kB at 2 s, $b kB at $((secs + 2)) s: $((b - a)) kB more"
}

cp "$exe" "$work/vqr30-panel"
printf 'ComPort=3\r\nFrqPoling=1\r\nWinMode=1\r\n' >"$work/r30rmtpad.ini"

python3 "$here/pty-stream.py" "$work" &
streamer=$!
pids="$pids $streamer"
n=100
while [ ! -L "$work/COM3" ] && [ $n -gt 0 ]; do n=$((n - 1)); sleep 0.1; done
measure "pty"
kill "$streamer"
wait "$streamer" 2>/dev/null || true
rm -f "$work/COM3" "$work/vqr30-panel.lock"

printf '[ports]\nCOM3=tcp://127.0.0.1:%s\n' "$port" >"$work/vqr30-panel.conf"
python3 "$here/tcp-stream.py" "$port" &
pids="$pids $!"
n=100
while ! ss -tln | grep -q ":$port " && [ $n -gt 0 ]; do n=$((n - 1)); sleep 0.1; done
measure "tcp"
