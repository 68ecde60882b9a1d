#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak: vqr30-panel polling the simulator for a long time under Xvfb while a random user
# clicks keys of the front panel, the controls of the tables window, and now and then
# switches windows through the menu bar. Resident memory (VmRSS) is sampled each minute
# into a CSV, and a verdict says whether it stays flat after the warm-up.
#
#   scripts/soak.sh [MINUTES] [BUILD_DIR]     MINUTES: first argument, else SOAK_MINUTES, else 60
#   scripts/soak.sh --judge CSV               the verdict on samples written before
#
# Environment: SOAK_MINUTES, SOAK_WARMUP (minutes left out of the verdict, default 3 or a
# fifth of the run when shorter), SOAK_SEED (random seed), SOAK_CSV (where the samples go,
# default soak-<date>.csv in the current folder). Not run in CI.
#   SOAK_RIGCTL=N     turn on network control (on a free loopback port, or SOAK_RIGCTL_PORT)
#                     and run scripts/soak-rigctl.py against it at up to N requests a second:
#                     gets and sets on a long-lived connection, short half-closed
#                     connections, junk lines, dropped connections (0 or unset: off)
#   SOAK_PULL=S       pull the cable every S seconds: the simulator is killed (SIGKILL), its
#                     COM1 link points at nothing, and it is started again SOAK_PULL_GAP
#                     seconds later (default 5); the program finds the port again by itself.
#                     No window switch while the cable is out (0 or unset: off)
#   SOAK_PANEL_WRAP   a command the program is started under, e.g. "heaptrack -o /tmp/ht";
#                     VmRSS is still the program's own
# The folder the program ran in is kept when SOAK_KEEP=1 (its logs: panel.log, sim.log,
# rigctl.log). Besides VmRSS the CSV holds the pulls, the network requests made and VmRSS
# in parts (RssAnon, RssFile, RssShmem): code and fonts touched for the first time show
# as file-backed, the heap as anonymous.
#
# The verdict looks at the samples after the warm-up: "growing" when the last third sets
# new highs above the middle third, or the slope over the last half adds up to more than
# half the tolerance (1 MiB or 2 %) beyond its noise; else "flat", and when the level rose
# on the way (a step at the first pulled cable, say), "flat after a step of X MB at
# minute N" (MB of 1000 kB).
# Exit status: 0 flat, 1 growing or the program died, 2 could not start.
set -u

# The samples after the warm-up in thirds. Growing: the last third climbs above the
# middle third's highest sample by more than the tolerance (1 MiB, or 2 % if that is more),
# or the slope fitted over the last half adds up to more than half the tolerance over that
# half and is more than twice its standard error (a slow leak shows there even when the
# noise hides it from the thirds; the swing between the two windows' sizes does not).
# Else flat; when the level of the last third is more than the tolerance above the first sample, the
# rise is told: its largest one-minute step and the minute from which the samples stayed
# at the level.
judge() {
    awk -F, -v warm="${SOAK_WARMUP:-}" '
    # least squares slope of samples from..to; its standard error goes to fit_se
    function fit(from, to,    i, k, sx, sy, mx, my, sxy, sxx, b, r, ss) {
        k = to - from + 1
        for (i = from; i <= to; i++) { sx += x[i]; sy += y[i] }
        mx = sx / k; my = sy / k
        for (i = from; i <= to; i++) { sxy += (x[i] - mx) * (y[i] - my); sxx += (x[i] - mx) ^ 2 }
        b = sxx > 0 ? sxy / sxx : 0
        for (i = from; i <= to; i++) { r = y[i] - my - b * (x[i] - mx); ss += r * r }
        fit_se = sxx > 0 && k > 2 ? sqrt(ss / (k - 2) / sxx) : 0
        return b
    }
    function mb(kb) { return kb / 1000 }
    NR > 1 && $4 != "" { all++; ax[all] = $1; ay[all] = $4 }
    END {
        if (warm == "") warm = ax[all] >= 15 ? 3 : int(ax[all] / 5)
        for (i = 1; i <= all; i++) if (ax[i] >= warm) { n++; x[n] = ax[i]; y[n] = ay[i] }
        if (n < 6) { print "soak: VERDICT too short to judge (" n " samples after warm-up, 6 needed)"; exit 0 }
        first = y[1]; lo = y[1]; hi = y[1]
        for (i = 1; i <= n; i++) { if (y[i] < lo) lo = y[i]; if (y[i] > hi) hi = y[i] }
        allowed = first * 0.02; if (allowed < 1024) allowed = 1024
        a = int(n / 3); b = int(2 * n / 3)   # middle third: a+1..b, last third: b+1..n
        midmax = 0; for (i = a + 1; i <= b; i++) if (y[i] > midmax) midmax = y[i]
        lastmax = 0; for (i = b + 1; i <= n; i++) if (y[i] > lastmax) lastmax = y[i]
        h = int(n / 2) + 1
        slope = fit(1, n); tailslope = fit(h, n); tailse = fit_se
        tailrise = tailslope * (x[n] - x[h])
        # a rise the noise could make (twice the standard error of the slope) is no growth
        sure = tailslope > 2 * tailse
        printf "soak: VmRSS %.1f MB at the start; ", mb(ay[1])
        printf "after warm-up %d samples, VmRSS %.1f..%.1f MB, first %.1f MB (minute %d), last %.1f MB, slope %.1f kB/min overall, %.1f kB/min over the last half\n", n, mb(lo), mb(hi), mb(first), x[1], mb(y[n]), slope, tailslope
        if (lastmax - midmax > allowed || (tailrise > allowed / 2 && sure)) {
            printf "soak: VERDICT growing (last third up to %.1f MB above the middle third, last half %+.1f MB by its slope; tolerance %.1f MB)\n", mb(lastmax - midmax), mb(tailrise), mb(allowed)
            exit 1
        }
        # the level: the lowest sample of the last third; reached at the first sample
        # from which none falls more than the tolerance below it
        level = y[n]; for (i = b + 1; i <= n; i++) if (y[i] < level) level = y[i]
        if (level - first <= allowed) {
            printf "soak: VERDICT flat (the last third within %.1f MB of the first sample)\n", mb(allowed)
            exit 0
        }
        since = n; while (since > 1 && y[since - 1] >= level - allowed) since--
        step = 0; at = x[1]
        for (i = 2; i <= n; i++) if (y[i] - y[i - 1] > step) { step = y[i] - y[i - 1]; at = x[i] }
        printf "soak: VERDICT flat after a step of %.1f MB at minute %d (%.1f MB in all, within the tolerance of that level since minute %d, the last half %+.1f MB by its slope)\n", mb(step), at, mb(level - first), x[since], mb(tailrise)
        exit 0
    }' "$1"
}

if [ "${1:-}" = --judge ]; then
    [ -r "${2:-}" ] || { echo "soak: --judge needs a CSV this script wrote" >&2; exit 2; }
    judge "$2"
    exit
fi

ROOT=$(cd "$(dirname "$0")/.." && pwd)
MINUTES=${1:-${SOAK_MINUTES:-60}}
BUILD=${2:-$ROOT/build}
BIN=$BUILD/bin
CSV=${SOAK_CSV:-$PWD/soak-$(date +%Y%m%d-%H%M%S).csv}
RANDOM=${SOAK_SEED:-$$}
WARMUP=${SOAK_WARMUP:-$((MINUTES >= 15 ? 3 : MINUTES / 5))}
for exe in vqr30-panel vqr30-sim; do
    [ -x "$BIN/$exe" ] || { echo "soak: $BIN/$exe is missing" >&2; exit 2; }
done
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "soak: $tool is missing" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/vq-soak.XXXXXX)
XVFB_PID=
SIM_PID=
PANEL_PID=
WRAP_PID=
CLIENT_PID=
cleanup() {
    local p
    for p in $CLIENT_PID $PANEL_PID $SIM_PID; do kill "$p" 2>/dev/null; done
    # a wrapper (heaptrack) finishes its output after the program ended
    [ -n "$WRAP_PID" ] && wait "$WRAP_PID" 2>/dev/null
    kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [ "${SOAK_KEEP:-0}" = 1 ]; then echo "soak: logs kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=scripts/xvfb.sh
. "$ROOT/scripts/xvfb.sh"
start_xvfb soak "$WORK/xvfb.log" 1280x1024x24

# The program from a scratch folder: its settings file and the COM1 link live there.
cp "$BIN/vqr30-panel" "$WORK/"
printf 'ComPort=1\r\nFrqPoling=1\r\nWinMode=1\r\n' >"$WORK/r30rmtpad.ini"
RIGCTL_RATE=${SOAK_RIGCTL:-0}
PULL_EVERY=${SOAK_PULL:-0}
PULL_GAP=${SOAK_PULL_GAP:-5}
if [ "$RIGCTL_RATE" != 0 ]; then
    command -v python3 >/dev/null || { echo "soak: python3 is missing" >&2; exit 2; }
    RIGCTL_PORT=${SOAK_RIGCTL_PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
    printf '[rigctl]\nenabled=true\naddress=127.0.0.1\nport=%s\n' "$RIGCTL_PORT" >"$WORK/vqr30-panel.conf"
fi

start_sim() {
    "$BIN/vqr30-sim" --dir "$WORK" --port 1 >>"$WORK/sim.log" 2>&1 &
    SIM_PID=$!
    for _ in $(seq 50); do
        [ -e "$WORK/COM1" ] && return 0
        sleep 0.1
    done
    return 1
}
start_sim || { echo "soak: the simulator made no COM1 link" >&2; exit 2; }
if [ -n "${SOAK_PANEL_WRAP:-}" ]; then
    # shellcheck disable=SC2086 # the wrapper is a command line
    ${SOAK_PANEL_WRAP} "$WORK/vqr30-panel" >"$WORK/panel.log" 2>&1 &
    WRAP_PID=$!
    for _ in $(seq 100); do
        PANEL_PID=$(pgrep -P "$WRAP_PID" -x vqr30-panel)
        [ -n "$PANEL_PID" ] && break
        sleep 0.1
    done
    [ -n "$PANEL_PID" ] || { echo "soak: no vqr30-panel under $SOAK_PANEL_WRAP" >&2; exit 2; }
else
    "$WORK/vqr30-panel" >"$WORK/panel.log" 2>&1 &
    PANEL_PID=$!
fi

# Points to click, in window coordinates (the menu bar included).
FRONT_KEYS="80,337 122,342 164,345 80,374 120,379 163,382 80,413 122,418 162,421 94,453
206,342 205,380 204,418 248,336 247,375 247,411 233,452"
FRONT_KNOBS="105,109 104,71 214,110 213,71 160,109 160,71 267,109 267,71 131,41 242,40 15,235 16,339"
TABLES_BARS="22,148 170,148 190,148 340,148 395,148 530,148 550,148 698,148"
TABLES_LISTS="40,212 45,238 45,262 45,286 45,310 45,334 140,225 140,261 140,297 235,225 235,261 235,297
350,225 350,261 350,297"
TABLES_OPTIONS="110,331 158,331 222,331 302,331 374,331 558,407 622,407 678,407 364,403 60,110 400,110"
TABLES_PRESETS="508,204 508,240 508,269 508,300 508,331 645,204 645,240 645,269 645,300 645,331"
MENU_TO_TABLES="137,9"
MENU_TO_FRONT="55,11"

pick() {
    local -a items
    read -r -a items <<<"$(tr '\n' ' ' <<<"$1")"
    echo "${items[RANDOM % ${#items[@]}]}"
}

# Among the program's visible top-level windows, the panel window is the one of a known
# size; anything else is a dialog or a message box.
main_window() {
    local w geometry
    for w in $(xdotool search --onlyvisible --pid "$PANEL_PID" 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ { print $2 }')
        case $geometry in
            316x644) WINDOW=$w; KIND=front; return 0 ;;
            725x431) WINDOW=$w; KIND=tables; return 0 ;;
        esac
    done
    return 1
}

close_dialogs() {
    local w geometry
    for w in $(xdotool search --onlyvisible --pid "$PANEL_PID" 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ { print $2 }')
        case $geometry in 316x644 | 725x431) ;; *)
            xdotool key --window "$w" Escape 2>/dev/null
            DIALOGS=$((DIALOGS + 1)) ;;
        esac
    done
}

click() {
    local x=${1%,*} y=${1#*,}
    xdotool mousemove --window "$WINDOW" "$x" "$y" sleep 0.1 click 1 2>/dev/null
}

act() {
    case $KIND in
        front)
            if ((RANDOM % 3)); then click "$(pick "$FRONT_KEYS")"; else click "$(pick "$FRONT_KNOBS")"; fi ;;
        tables)
            case $((RANDOM % 6)) in
                0 | 1) click "$(pick "$TABLES_BARS")" ;;
                2) click "$(pick "$TABLES_LISTS")" ;;
                3) click "$(pick "$TABLES_OPTIONS")" ;;
                4) click "$(pick "$TABLES_PRESETS")" ;;
                5) # a frequency typed into a box and entered
                    click "$(pick "180,65 540,65")"
                    xdotool type --delay 40 "$(( RANDOM % 400 + 100 )).$(( RANDOM % 1000 ))" 2>/dev/null
                    xdotool key Return 2>/dev/null ;;
            esac ;;
    esac
}

switch_window() {
    if [ "$KIND" = front ]; then click "$MENU_TO_TABLES"; else click "$MENU_TO_FRONT"; fi
    SWITCHES=$((SWITCHES + 1))
}

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$PANEL_PID/status" 2>/dev/null; }
# VmRSS in parts: anonymous (heap, arenas, stacks), file-backed (code and fonts as they are
# first touched), shared memory (X images)
rss_parts() { awk '/^Rss(Anon|File|Shmem):/ { v = v sep $2; sep = "," } END { print v }' "/proc/$PANEL_PID/status" 2>/dev/null; }
commands() { grep -c ' < ' "$WORK/sim.log"; }
# requests the network client made, by its last report
net_requests() { tail -1 "$WORK/rigctl.log" 2>/dev/null | grep -o 'requests=[0-9]*' | cut -d= -f2; }

# The cable: pulled (simulator killed; COM1 left pointing at a device that is gone, as a
# link to a USB adapter's by-id name is), then plugged in again PULL_GAP seconds later.
# The dead simulator's pts number may be taken by another program meanwhile, so the link
# is pointed at a name that never exists.
PULLS=0
PULLED_AT=
NEXT_PULL=
pull_cable() {
    kill -KILL "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null
    ln -sfn "$WORK/unplugged" "$WORK/COM1"
    PULLED_AT=$(date +%s)
    PULLS=$((PULLS + 1))
}
plug_cable() {
    rm -f "$WORK/COM1"
    start_sim || echo "soak: the simulator made no COM1 link after pull $PULLS" >&2
    PULLED_AT=
    NEXT_PULL=$(($(date +%s) + PULL_EVERY - PULL_GAP))
}
cable() {
    ((PULL_EVERY > 0)) || return 0
    local now
    now=$(date +%s)
    if [ -n "$PULLED_AT" ]; then
        ((now - PULLED_AT >= PULL_GAP)) && plug_cable
    elif ((now >= NEXT_PULL)); then
        pull_cable
    fi
}

for _ in $(seq 100); do
    main_window && break
    sleep 0.1
done
main_window || { echo "soak: the program showed no panel window" >&2; cat "$WORK/panel.log" >&2; exit 2; }

if [ "$RIGCTL_RATE" != 0 ]; then
    python3 -u "$ROOT/scripts/soak-rigctl.py" "$RIGCTL_PORT" "$RANDOM" "$RIGCTL_RATE" >"$WORK/rigctl.log" 2>&1 &
    CLIENT_PID=$!
fi

echo "minute,seconds,window,vmrss_kb,actions,switches,dialogs_closed,commands_received,pulls,net_requests,rss_anon_kb,rss_file_kb,rss_shmem_kb" >"$CSV"
echo "soak: $MINUTES minutes (warm-up $WARMUP), display $DISPLAY, samples in $CSV"
[ "$RIGCTL_RATE" != 0 ] && echo "soak: network client at $RIGCTL_RATE requests/s on port $RIGCTL_PORT"
((PULL_EVERY > 0)) && echo "soak: cable pulled every $PULL_EVERY s for $PULL_GAP s"
START=$(date +%s)
NEXT_PULL=$((START + PULL_EVERY))
ACTIONS=0
SWITCHES=0
DIALOGS=0
minute=0
echo "0,0,$KIND,$(rss),0,0,0,$(commands),0,0,$(rss_parts)" >>"$CSV"
died=0
while :; do
    now=$(date +%s)
    if ((now - START >= (minute + 1) * 60)); then
        minute=$((minute + 1))
        if ! kill -0 "$PANEL_PID" 2>/dev/null; then
            died=1
            break
        fi
        echo "$minute,$((now - START)),$KIND,$(rss),$ACTIONS,$SWITCHES,$DIALOGS,$(commands),$PULLS,$(net_requests),$(rss_parts)" >>"$CSV"
        echo "minute $minute: $KIND window, VmRSS $(rss) kB (anon,file,shmem $(rss_parts)), $ACTIONS actions, $SWITCHES switches, $(commands) commands received, $PULLS pulls, $(net_requests) network requests"
        ((minute >= MINUTES)) && break
    fi
    if ! kill -0 "$PANEL_PID" 2>/dev/null; then
        died=1
        break
    fi
    cable
    close_dialogs
    if main_window; then
        # no switch while the cable is out: the next window would find no device and
        # forget the port, and the rest of the soak would poll nothing
        if ((RANDOM % 40 == 0)) && [ -z "$PULLED_AT" ]; then
            switch_window
            sleep 1
        else
            act
            ACTIONS=$((ACTIONS + 1))
        fi
    fi
    sleep "0.$((RANDOM % 8 + 2))"
done

if ((died)); then
    echo "soak: VERDICT program died after $minute minutes" >&2
    tail -20 "$WORK/panel.log" >&2
    exit 1
fi

if [ -n "$CLIENT_PID" ]; then
    kill "$CLIENT_PID" 2>/dev/null
    wait "$CLIENT_PID" 2>/dev/null
    CLIENT_PID=
    echo "soak: network client: $(tail -1 "$WORK/rigctl.log")"
fi
((PULL_EVERY > 0)) && echo "soak: $PULLS cables pulled"

judge "$CSV"
