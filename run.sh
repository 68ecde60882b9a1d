#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and the receiver simulator, starts the simulator on a pseudo-terminal
# as COM1 in the program's folder, and opens the program against it. The simulator stops
# when the program ends. VQ_BUILD_DIR picks another build folder (default: build).
set -eu
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display: DISPLAY and WAYLAND_DISPLAY are both empty." >&2
    echo "run.sh: start it from a desktop session (or see scripts/screenshots.sh for Xvfb)." >&2
    exit 1
fi

sh scripts/deps.sh run

build=${VQ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vqr30-panel vqr30-sim

bin="$build/bin"
ini="$bin/r30rmtpad.ini"
# A first start talks to the simulator on COM1; an existing settings file is the user's.
if [ ! -e "$ini" ]; then
    sh scripts/write-settings.sh "$ini" 1 1
    echo "run.sh: wrote $ini (COM1)"
fi

log="$bin/vqr30-sim.log"
"$bin/vqr30-sim" --port 1 --dir "$bin" >"$log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT INT TERM

# The panel opens COM1 as it starts: wait for the simulator's link.
tries=0
until [ -L "$bin/COM1" ] || [ $tries -ge 50 ]; do
    if ! kill -0 "$sim" 2>/dev/null; then
        echo "run.sh: the simulator did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
    tries=$((tries + 1))
done
echo "run.sh: simulator on COM1, its log in $log"

status=0
"$bin/vqr30-panel" || status=$?
exit $status
