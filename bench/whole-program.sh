#!/bin/bash
# Whole-program figures of vqr30-panel next to a floor program, measured side by side
# in one run under a private Xvfb, with vqr30-sim answering on a pseudo-terminal as COM1.
#
#   bench/whole-program.sh [BUILD_DIR]        (default: build)
#
# For each of: the floor (vqr30-floor, plain window), the floor with a serial port and a
# 50 ms timer (vqr30-floor --port), the front panel window (WinMode=1) and the tables
# window (WinMode=4):
#   start-up  start to the first map of its top-level window (vq-mapwatch, CLOCK_MONOTONIC),
#             median of RUNS runs after one warm-up run, the programs taking turns;
#   memory    peak resident set (VmHWM) MEM_SECONDS after the start;
#   cpu       utime+stime over the next CPU_SECONDS while the panel polls, % of one core.
# Ratios: start-up and memory against the plain floor (the least a window of that look
# costs); cpu against the port+timer floor (what an idle link on a pty costs).
# Targets: start-up <= 1.2x, memory <= 1.2x, cpu <= 0.3 % of one core.
#
# Environment: RUNS (5), MEM_SECONDS (10), CPU_SECONDS (30), STRICT=1 to exit 1 when a
# target is missed. Needs Xvfb and xdpyinfo. The program runs from a scratch folder (a
# copy of the executable), so the settings file and the COM1 link never touch BUILD_DIR.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
BIN=$BUILD/bin
RUNS=${RUNS:-5}
MEM_SECONDS=${MEM_SECONDS:-10}
CPU_SECONDS=${CPU_SECONDS:-30}

for exe in vqr30-panel vqr30-sim vqr30-floor vq-mapwatch; do
    if [ ! -x "$BIN/$exe" ]; then
        echo "whole-program: $BIN/$exe is missing (build the targets vqr30-panel vqr30-sim vqr30-floor vq-mapwatch)" >&2
        exit 2
    fi
done

WORK=$(mktemp -d /tmp/vq-whole.XXXXXX)
XVFB_PID=
SIM_PID=
RUNNING=

cleanup() {
    [ -n "$RUNNING" ] && kill "$RUNNING" 2>/dev/null
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display number nobody holds; the lock file is Xvfb's own claim.
start_xvfb() {
    local n
    for n in $(seq 140 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        local i
        for i in $(seq 50); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    done
    echo "whole-program: no free display for Xvfb" >&2
    exit 2
}

# The settings file with the port and the window; CR LF as the program writes it.
write_settings() {
    local mode=$1 i
    {
        printf 'ComPort=1\r\nFrqPoling=1\r\nWinMode=%s\r\n' "$mode"
        for i in 0 1 2 3 4 5 6 7 8 9; do printf 'pm_%d=P%d|145.0\r\n' "$i" $((i + 1)); done
        for i in 0 1 2 3 4 5 6 7 8 9; do printf 'ps_%d=P%d|145.0\r\n' "$i" $((i + 1)); done
    } >"$WORK/prog/r30rmtpad.ini"
}

# The command line of one configuration.
command_of() {
    case $1 in
        floor) echo "$BIN/vqr30-floor" ;;
        floor-port) echo "$BIN/vqr30-floor --port $WORK/prog/COM1" ;;
        front) echo "$WORK/prog/vqr30-panel" ;;
        tables) echo "$WORK/prog/vqr30-panel" ;;
    esac
}

prepare() {
    case $1 in
        front) write_settings 1 ;;
        tables) write_settings 4 ;;
    esac
}

stop_running() {
    [ -z "$RUNNING" ] && return
    kill "$RUNNING" 2>/dev/null
    local i
    for i in $(seq 100); do
        kill -0 "$RUNNING" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$RUNNING" 2>/dev/null
    RUNNING=
}

# Starts a configuration under the map watcher; sets MAP_MS, RUNNING and MAP_WINDOW.
launch() {
    local config=$1 out
    prepare "$config"
    # To a file, not through a pipe: the program inherits the watcher's output and keeps
    # it open after the watcher has ended.
    # shellcheck disable=SC2046
    "$BIN/vq-mapwatch" --timeout 30 -- $(command_of "$config") >"$WORK/map.out" 2>>"$WORK/programs.log"
    out=$(grep '^pid=' "$WORK/map.out")
    RUNNING=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$out")
    MAP_MS=$(sed -n 's/.*map_ms=\([0-9.]*\).*/\1/p' <<<"$out")
    MAP_WINDOW=$(sed -n 's/.*window=\(0x[0-9a-f]*\).*/\1/p' <<<"$out")
    if [ -z "$MAP_MS" ]; then
        echo "whole-program: $config did not map a window: $out" >&2
        tail -5 "$WORK/programs.log" >&2
        exit 1
    fi
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# utime + stime of a process in clock ticks (fields 14 and 15 after the command name).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat") || return 1
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}

now() { date +%s.%N; }

start_xvfb
mkdir -p "$WORK/prog"
cp "$BIN/vqr30-panel" "$WORK/prog/"
"$BIN/vqr30-sim" --dir "$WORK/prog" --port 1 >"$WORK/sim.log" 2>&1 &
SIM_PID=$!
for i in $(seq 50); do
    [ -e "$WORK/prog/COM1" ] && break
    sleep 0.1
done
if [ ! -e "$WORK/prog/COM1" ]; then
    echo "whole-program: the simulator made no COM1 link" >&2
    cat "$WORK/sim.log" >&2
    exit 1
fi

CONFIGS="floor floor-port front tables"
CLK_TCK=$(getconf CLK_TCK)
echo "whole-program: display $DISPLAY, $RUNS start-up runs, memory at ${MEM_SECONDS}s, cpu over ${CPU_SECONDS}s"

# Start-up: a warm-up run each (page cache, fontconfig cache), then the configurations
# take turns so that a busy moment of the machine falls on all of them alike.
declare -A STARTS SIZE
for config in $CONFIGS; do
    launch "$config"
    SIZE[$config]=$(xwininfo -id "$MAP_WINDOW" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    sleep 0.5
    stop_running
done
for _ in $(seq "$RUNS"); do
    for config in $CONFIGS; do
        launch "$config"
        STARTS[$config]="${STARTS[$config]:-} $MAP_MS"
        sleep 0.3
        stop_running
    done
done

# Memory and cpu: one configuration at a time, so that they do not share the cores.
declare -A START_MED HWM CPU CMDS
for config in $CONFIGS; do
    START_MED[$config]=$(tr ' ' '\n' <<<"${STARTS[$config]}" | grep . | median)
    launch "$config"
    sleep "$MEM_SECONDS"
    HWM[$config]=$(awk '/^VmHWM:/ { print $2 }' "/proc/$RUNNING/status")
    lines0=$(grep -c ' < ' "$WORK/sim.log")
    t0=$(now)
    c0=$(cpu_ticks "$RUNNING")
    sleep "$CPU_SECONDS"
    c1=$(cpu_ticks "$RUNNING")
    t1=$(now)
    lines1=$(grep -c ' < ' "$WORK/sim.log")
    CPU[$config]=$(awk -v c=$((c1 - c0)) -v hz="$CLK_TCK" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.3f", 100 * c / hz / (t1 - t0) }')
    CMDS[$config]=$(awk -v n=$((lines1 - lines0)) -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", n / (t1 - t0) }')
    stop_running
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
verdict() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v <= lim) ? "ok" : "MISSED" }'; }

echo
printf '%-11s %-9s %12s %10s %12s %10s\n' config window start_ms "(runs)" VmHWM_kB cpu_%core
for config in $CONFIGS; do
    printf '%-11s %-9s %12s %10s %12s %10s   commands/s %s\n' "$config" "${SIZE[$config]}" "${START_MED[$config]}" \
        "$(tr -s ' ' <<<"${STARTS[$config]}" | sed 's/^ //; s/ /,/g')" "${HWM[$config]}" "${CPU[$config]}" "${CMDS[$config]}"
done
echo "(cpu resolution: one clock tick = $(awk -v hz="$CLK_TCK" -v s="$CPU_SECONDS" 'BEGIN { printf "%.3f", 100 / hz / s }') % over ${CPU_SECONDS}s)"
echo

missed=0
for window in front tables; do
    rs=$(ratio "${START_MED[$window]}" "${START_MED[floor]}")
    rm=$(ratio "${HWM[$window]}" "${HWM[floor]}")
    rc=$(ratio "${CPU[$window]}" "${CPU[floor-port]}")
    vs=$(verdict "$rs" 1.2)
    vm=$(verdict "$rm" 1.2)
    vc=$(verdict "${CPU[$window]}" 0.3)
    echo "$window: start-up ${START_MED[$window]} ms = ${rs}x floor ($vs, target <= 1.2x)"
    echo "$window: memory ${HWM[$window]} kB = ${rm}x floor ($vm, target <= 1.2x)"
    echo "$window: cpu ${CPU[$window]} % of one core = ${rc}x port+timer floor ($vc, target <= 0.3 %)"
    for v in "$vs" "$vm" "$vc"; do [ "$v" = ok ] || missed=1; done
done

if [ "$missed" = 1 ] && [ "${STRICT:-0}" = 1 ]; then
    exit 1
fi
exit 0
