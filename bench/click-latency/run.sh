#!/bin/bash
# Click-to-wire latency of the two panel windows under a private Xvfb: vq-clicker presses
# a spot of the window through XTest, vqr30-sim (on a pty as COM1) stamps each line it
# reads on the same clock (CLOCK_MONOTONIC), and vq-click-report prints per window p50 and
# p99 of press -> line on the wire next to the least the link allows (the bound: the
# tick where the line could have gone out with no processing time at all; see
# latency_report.cpp for the rules).
#
#   bench/click-latency/run.sh [BUILD_DIR]        (default: build)
#
# Windows, one after the other, each alone on the display:
#   front   front panel (WinMode=1), 200 ms ticks: a press on the picture's MAIN key
#           queues VA~KEYMAIN; the trigger is the press.
#   tables  tables window (WinMode=4), 50 ms ticks: a click on preset P1 queues
#           VA~FW0... on its release, then VA~MOD0; the trigger is the release. The
#           clicks start once the window's full read of the receiver is over.
# The gap before each press is uniform over GAP ms (seeded), so presses fall on every
# phase of the ticks; it is longer for the front panel, whose line can take four ticks
# (800 ms): a click must find the line of the one before it gone.
# Target: p99 of the per-click excess (latency - bound) <= 5 ms.
#
# Environment: CLICKS (200), SEED (1), WINDOWS ("front tables"), STRICT=1 to exit 1
# when a target is missed,
# KEEP=1 to keep the scratch folder (simulator logs, clicks; the report of one window
# click by click: vq-click-report ... --each).
# Needs Xvfb, xdpyinfo and xwininfo, and a build with -DBUILD_TESTING=ON (targets
# vqr30-panel vqr30-sim vq-mapwatch vq-clicker vq-click-report). The program runs from
# scratch folders (copies of the executable), so settings files and COM1 links never
# touch BUILD_DIR.
set -u

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=bench/xvfb.sh
. "$ROOT/bench/xvfb.sh"
BUILD=${1:-$ROOT/build}
BIN=$BUILD/bin
TOOLS=$BUILD/bench
CLICKS=${CLICKS:-200}
SEED=${SEED:-1}
WINDOWS=${WINDOWS:-front tables}

for exe in "$BIN/vqr30-panel" "$BIN/vqr30-sim" "$BIN/vq-mapwatch" "$TOOLS/vq-clicker" "$TOOLS/vq-click-report"; do
    if [ ! -x "$exe" ]; then
        echo "click-latency: $exe is missing (configure with -DBUILD_TESTING=ON and build the targets vqr30-panel vqr30-sim vq-mapwatch vq-clicker vq-click-report)" >&2
        exit 2
    fi
done

WORK=$(mktemp -d /tmp/vq-click.XXXXXX)
XVFB_PID=
SIM_PID=
PANEL_PID=

cleanup() {
    stop_pid "$PANEL_PID"
    stop_pid "$SIM_PID"
    stop_pid "$XVFB_PID"
    if [ "${KEEP:-0}" = 1 ]; then
        echo "click-latency: kept $WORK" >&2
    else
        rm -rf "$WORK"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Pixels of a length in twips, as the program rounds them (src/ui/Twips.h).
px() { echo $((($1 + 7) / 15)); }

# Waits up to $2 seconds for a line of the simulator's log matching $1.
wait_for_line() {
    for _ in $(seq $(($2 * 10))); do
        grep -q -- "$1" "$DIR/sim.log" && return 0
        sleep 0.1
    done
    return 1
}

# measure NAME WINMODE CLIENT_HEIGHT X Y GAP LINE TRIGGER PERIOD: X and Y in the client
# area, which lies at the window's bottom left below the menu bar (no frame on a bare X
# server).
measure() {
    local name=$1 mode=$2 clientHeight=$3 x=$4 y=$5 gap=$6 line=$7 trigger=$8 period=$9 out window height
    DIR=$WORK/$name
    mkdir -p "$DIR"
    cp "$BIN/vqr30-panel" "$DIR/"
    sh "$ROOT/scripts/write-settings.sh" "$DIR/r30rmtpad.ini" 1 "$mode"
    "$BIN/vqr30-sim" --dir "$DIR" --port 1 --mono-stamps >"$DIR/sim.log" 2>&1 &
    SIM_PID=$!
    for _ in $(seq 50); do
        [ -e "$DIR/COM1" ] && break
        sleep 0.1
    done
    # To a file, not through a pipe: the program inherits the watcher's output.
    "$BIN/vq-mapwatch" --timeout 30 -- "$DIR/vqr30-panel" >"$DIR/map.out" 2>"$DIR/panel.log"
    out=$(grep '^pid=' "$DIR/map.out")
    PANEL_PID=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$out")
    window=$(sed -n 's/.*window=\(0x[0-9a-f]*\).*/\1/p' <<<"$out")
    if [ -z "$window" ]; then
        echo "click-latency: $name did not map a window: $out" >&2
        cat "$DIR/panel.log" "$DIR/sim.log" >&2
        exit 1
    fi
    # Qt's coarse timers settle on their boundaries within a few seconds; the tables
    # window reads the whole receiver first (16 polls, the last VA~ST1).
    if [ "$mode" = 4 ]; then
        wait_for_line ' < VA~ST1$' 30 || {
            echo "click-latency: $name never finished its full read" >&2
            exit 1
        }
        sleep 1
    else
        sleep 6
    fi
    height=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
    y=$((y + height - clientHeight))
    "$TOOLS/vq-clicker" --window "$window" --at "$x,$y" --count "$CLICKS" --gap "$gap" --seed "$SEED" \
        >"$DIR/clicks.txt" || exit 1
    sleep 1.5 # the last click's line
    stop_pid "$PANEL_PID"
    PANEL_PID=
    stop_pid "$SIM_PID"
    SIM_PID=
    "$TOOLS/vq-click-report" --name "$name" --period "$period" --line "$line" --poll VA~FR --trigger "$trigger" \
        "$DIR/sim.log" "$DIR/clicks.txt" | tee "$DIR/report.txt"
    echo
}

start_xvfb click-latency "$WORK/xvfb.log"
echo "click-latency: display $DISPLAY, $CLICKS clicks per window, seed $SEED"
echo

for window in $WINDOWS; do
    case $window in
        # The centre of the MAIN key's area (src/panel/KeyMap.cpp: 3525..3915 x 4665..4845
        # twips), in picture pixels, which are client pixels.
        front) measure front 1 "$(px 9375)" $(((3525 + 3915) / 2 / 15)) $(((4665 + 4845) / 2 / 15)) 900-1300 \
            VA~KEYMAIN press 200 ;;
        # The centre of preset P1 (src/tables/Form4Layout.cpp: 6360,120 1815x375 in
        # Frame3_0 at 360,2400).
        tables) measure tables 4 "$(px 6120)" $(($(px 360) + $(px 6360) + $(px 1815) / 2)) \
            $(($(px 2400) + $(px 120) + $(px 375) / 2)) 400-800 VA~FW0 release 50 ;;
        *)
            echo "click-latency: no window $window (front, tables)" >&2
            exit 2
            ;;
    esac
done

if [ "${STRICT:-0}" = 1 ] && grep -q MISSED "$WORK"/*/report.txt; then
    exit 1
fi
exit 0
