#!/bin/bash
# Soak: vqr30-panel polling the simulator for a long time under Xvfb while a random user
# clicks keys of the front panel, the controls of the tables window, and now and then
# switches windows through the menu bar. Resident memory (VmRSS) is sampled each minute
# into a CSV, and a verdict says whether it stays flat after the warm-up.
#
#   scripts/soak.sh [MINUTES] [BUILD_DIR]     MINUTES: first argument, else SOAK_MINUTES, else 60
#
# Environment: SOAK_MINUTES, SOAK_WARMUP (minutes left out of the verdict, default 3 or a
# fifth of the run when shorter), SOAK_SEED (random seed), SOAK_CSV (where the samples go,
# default soak-<date>.csv in the current folder). Not run in CI.
# Exit status: 0 flat, 1 growing or the program died, 2 could not start.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
MINUTES=${1:-${SOAK_MINUTES:-60}}
BUILD=${2:-$ROOT/build}
BIN=$BUILD/bin
CSV=${SOAK_CSV:-$PWD/soak-$(date +%Y%m%d-%H%M%S).csv}
RANDOM=${SOAK_SEED:-$$}
if [ -n "${SOAK_WARMUP:-}" ]; then
    WARMUP=$SOAK_WARMUP
else
    WARMUP=$(( MINUTES >= 15 ? 3 : MINUTES / 5 ))
fi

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
cleanup() {
    local p
    for p in $PANEL_PID $SIM_PID $XVFB_PID; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for n in $(seq 150 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do
        xdpyinfo -display ":$n" >/dev/null 2>&1 && break
        sleep 0.1
    done
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        break
    fi
    kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=
done
[ -n "$XVFB_PID" ] || { echo "soak: no free display for Xvfb" >&2; exit 2; }

# The program from a scratch folder: its settings file and the COM1 link live there.
cp "$BIN/vqr30-panel" "$WORK/"
printf 'ComPort=1\r\nFrqPoling=1\r\nWinMode=1\r\n' >"$WORK/r30rmtpad.ini"
"$BIN/vqr30-sim" --dir "$WORK" --port 1 >"$WORK/sim.log" 2>&1 &
SIM_PID=$!
for _ in $(seq 50); do
    [ -e "$WORK/COM1" ] && break
    sleep 0.1
done
[ -e "$WORK/COM1" ] || { echo "soak: the simulator made no COM1 link" >&2; exit 2; }
"$WORK/vqr30-panel" >"$WORK/panel.log" 2>&1 &
PANEL_PID=$!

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
commands() { grep -c ' < ' "$WORK/sim.log"; }

for _ in $(seq 100); do
    main_window && break
    sleep 0.1
done
main_window || { echo "soak: the program showed no panel window" >&2; cat "$WORK/panel.log" >&2; exit 2; }

echo "minute,seconds,window,vmrss_kb,actions,switches,dialogs_closed,commands_received" >"$CSV"
echo "soak: $MINUTES minutes (warm-up $WARMUP), display $DISPLAY, samples in $CSV"
START=$(date +%s)
ACTIONS=0
SWITCHES=0
DIALOGS=0
minute=0
echo "0,0,$KIND,$(rss),0,0,0,$(commands)" >>"$CSV"
died=0
while :; do
    now=$(date +%s)
    if ((now - START >= (minute + 1) * 60)); then
        minute=$((minute + 1))
        if ! kill -0 "$PANEL_PID" 2>/dev/null; then
            died=1
            break
        fi
        echo "$minute,$((now - START)),$KIND,$(rss),$ACTIONS,$SWITCHES,$DIALOGS,$(commands)" >>"$CSV"
        echo "minute $minute: $KIND window, VmRSS $(rss) kB, $ACTIONS actions, $SWITCHES switches, $(commands) commands received"
        ((minute >= MINUTES)) && break
    fi
    if ! kill -0 "$PANEL_PID" 2>/dev/null; then
        died=1
        break
    fi
    close_dialogs
    if main_window; then
        if ((RANDOM % 40 == 0)); then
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

# Flat: after the warm-up, no sample of the last third is more than 1 MiB (or 2 %, if
# that is more) above the first sample after the warm-up. The slope is printed as well.
awk -F, -v warm="$WARMUP" '
    NR > 1 && $1 >= warm { n++; x[n] = $1; y[n] = $4 }
    END {
        if (n < 3) { print "soak: VERDICT too short to judge (" n " samples after warm-up)"; exit 0 }
        for (i = 1; i <= n; i++) { sx += x[i]; sy += y[i] }
        mx = sx / n; my = sy / n
        for (i = 1; i <= n; i++) { sxy += (x[i] - mx) * (y[i] - my); sxx += (x[i] - mx) ^ 2 }
        slope = sxx > 0 ? sxy / sxx : 0
        first = y[1]; lo = y[1]; hi = y[1]
        for (i = 1; i <= n; i++) { if (y[i] < lo) lo = y[i]; if (y[i] > hi) hi = y[i] }
        tailmax = 0
        for (i = int(2 * n / 3) + 1; i <= n; i++) if (y[i] > tailmax) tailmax = y[i]
        allowed = first * 0.02; if (allowed < 1024) allowed = 1024
        grow = tailmax - first
        printf "soak: after warm-up %d samples, VmRSS %d..%d kB, first %d kB, last %d kB, slope %.1f kB/min\n", n, lo, hi, first, y[n], slope
        if (grow <= allowed) { printf "soak: VERDICT flat (late samples within %d kB of the first)\n", allowed; exit 0 }
        printf "soak: VERDICT growing (late samples up to %d kB above the first, allowed %d)\n", grow, allowed
        exit 1
    }' "$CSV"
