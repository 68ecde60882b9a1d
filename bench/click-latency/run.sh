#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
#   front-flood, tables-flood
#           the same with the network control listening on a loopback port and a
#           client (flood.py) keeping four "L AF 0.5" waiting on one connection all
#           through the clicks: each set is a VA~VOL line and its query. The link takes
#           a network line only with the wire free, and never ahead of a queued click,
#           so a click waits at most for the one transaction on the wire (two ticks:
#           400 ms front, 100 ms tables). The report counts the VA~VOL lines (so the
#           link was not idle) and, per click, those that went out between its trigger
#           and its line (more than one is a fault).
# The gap before each press is uniform over GAP ms (seeded), so presses fall on every
# phase of the ticks; it is longer for the front panel, whose line can take four ticks
# (800 ms): a click must find the line of the one before it gone. Under the flood a
# line can take one transaction more, and the gaps grow by as much.
# Target: p99 of the per-click excess (latency - bound) <= 5 ms; with the flood, p99
# latency within one transaction of the idle window's p99 (checked when both ran).
#
# Environment: CLICKS (200), SEED (1), WINDOWS ("front tables"; "front tables
# front-flood tables-flood" for both), STRICT=1 to exit 1 when a target is missed,
# KEEP=1 to keep the scratch folder (simulator logs, clicks; the report of one window
# click by click: vq-click-report ... --each).
# Needs Xvfb, xdpyinfo and xwininfo (python3 for the flood), and a build with -DBUILD_TESTING=ON (targets
# vqr30-panel vqr30-sim vq-mapwatch vq-clicker vq-click-report). The program runs from
# scratch folders (copies of the executable), so settings files and COM1 links never
# touch BUILD_DIR.
set -u

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/xvfb.sh
. "$ROOT/scripts/xvfb.sh"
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
FLOOD_PID=

cleanup() {
    stop_pid "$FLOOD_PID"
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

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# measure NAME WINMODE CLIENT_HEIGHT X Y GAP LINE TRIGGER PERIOD: X and Y in the client
# area, which lies at the window's bottom left below the menu bar (no frame on a bare X
# server). A NAME ending in -flood runs the network client through the clicks.
measure() {
    local name=$1 mode=$2 clientHeight=$3 x=$4 y=$5 gap=$6 line=$7 trigger=$8 period=$9 out window height port=
    local net=()
    DIR=$WORK/$name
    mkdir -p "$DIR"
    cp "$BIN/vqr30-panel" "$DIR/"
    sh "$ROOT/scripts/write-settings.sh" "$DIR/r30rmtpad.ini" 1 "$mode"
    if [ "${name%-flood}" != "$name" ]; then
        port=$(free_port)
        printf '[rigctl]\nenabled=true\naddress=127.0.0.1\nport=%s\n' "$port" >"$DIR/vqr30-panel.conf"
        net=(--net VA~VOL)
    fi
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
    if [ -n "$port" ]; then
        python3 -u "$ROOT/bench/click-latency/flood.py" "$port" >"$DIR/flood.txt" 2>&1 &
        FLOOD_PID=$!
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
    stop_pid "$FLOOD_PID"
    FLOOD_PID=
    stop_pid "$PANEL_PID"
    PANEL_PID=
    stop_pid "$SIM_PID"
    SIM_PID=
    "$TOOLS/vq-click-report" --name "$name" --period "$period" --line "$line" --poll VA~FR --trigger "$trigger" \
        "${net[@]}" "$DIR/sim.log" "$DIR/clicks.txt" | tee "$DIR/report.txt"
    if [ -n "$port" ]; then
        if ! grep -q '^flood:' "$DIR/flood.txt"; then
            echo "click-latency: $name's network client did not run:" >&2
            cat "$DIR/flood.txt" >&2
            exit 1
        fi
        sed 's/^/  /' "$DIR/flood.txt" | tee -a "$DIR/report.txt"
    fi
    echo
}

# p99 of the latency, from a window's report.
p99_of() { awk '$1 == "latency" { print $5 }' "$WORK/$1/report.txt"; }

# The flood's p99 against the idle window's, where both ran: one transaction more at most.
compare() {
    local idle=$1 transaction=$2 a b verdict
    [ -f "$WORK/$idle/report.txt" ] && [ -f "$WORK/$idle-flood/report.txt" ] || return 0
    a=$(p99_of "$idle")
    b=$(p99_of "$idle-flood")
    verdict=$(awk -v a="$a" -v b="$b" -v t="$transaction" 'BEGIN { print (b - a <= t ? "ok" : "MISSED") }')
    printf '%s-flood: p99 latency %s ms against %s ms idle, %+.2f ms (%s, target <= one transaction, %s ms)\n' \
        "$idle" "$b" "$a" "$(awk -v a="$a" -v b="$b" 'BEGIN { print b - a }')" "$verdict" "$transaction"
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
        front-flood) measure front-flood 1 "$(px 9375)" $(((3525 + 3915) / 2 / 15)) $(((4665 + 4845) / 2 / 15)) \
            1300-1700 VA~KEYMAIN press 200 ;;
        # The centre of MAIN preset P1 (src/tables/PresetGrid.cpp: 6360,120 1815x375 in
        # the MAIN lower panel at 360,2400, src/tables/SidePanelLayout.cpp).
        tables) measure tables 4 "$(px 6120)" $(($(px 360) + $(px 6360) + $(px 1815) / 2)) \
            $(($(px 2400) + $(px 120) + $(px 375) / 2)) 400-800 VA~FW0 release 50 ;;
        tables-flood) measure tables-flood 4 "$(px 6120)" $(($(px 360) + $(px 6360) + $(px 1815) / 2)) \
            $(($(px 2400) + $(px 120) + $(px 375) / 2)) 500-900 VA~FW0 release 50 ;;
        *)
            echo "click-latency: no window $window (front, tables, front-flood, tables-flood)" >&2
            exit 2
            ;;
    esac
done

compare front 400 | tee "$WORK/compare.txt"
compare tables 100 | tee -a "$WORK/compare.txt"

if [ "${STRICT:-0}" = 1 ] && grep -q -e MISSED -e FAULT "$WORK"/*/report.txt "$WORK/compare.txt"; then
    exit 1
fi
exit 0
