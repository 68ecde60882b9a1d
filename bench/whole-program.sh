#!/bin/bash
# Whole-program figures of vqr30-panel next to a floor program, measured side by side
# in one run under a private Xvfb, with vqr30-sim answering on a pseudo-terminal as COM1.
#
#   bench/whole-program.sh [BUILD_DIR]        (default: build)
#
# Configurations:
#   floor       vqr30-floor: a main window of the front panel's size, menu bar, picture
#   floor-port  the same, with a serial port open on a simulator's pty and a 50 ms timer
#   front       vqr30-panel, front panel window (WinMode=1), polling the simulator
#   tables      vqr30-panel, tables window (WinMode=4), polling the simulator
# Figures:
#   start-up  start to the first map of its top-level window (vq-mapwatch, CLOCK_MONOTONIC),
#             median of RUNS runs after one warm-up run, the configurations taking turns;
#   memory    peak resident set (VmHWM) MEM_SECONDS after the start;
#   cpu       utime+stime over the next CPU_SECONDS, % of one core.
# Memory and cpu come from one long phase in which all four run at once, each with a
# folder and a simulator of its own, so that the machine's load of the moment (other
# builds on a shared machine) weighs on all of them alike.
# Ratios: start-up and memory against the plain floor (the least a window of that look
# costs); cpu against the port+timer floor (what a 50 ms timer beside an open pty costs).
# Targets: start-up <= 1.2x, memory <= 1.2x, cpu <= 0.3 % of one core.
#
# Environment: RUNS (5), MEM_SECONDS (10), CPU_SECONDS (30), STRICT=1 to exit 1 when a
# target is missed. Needs Xvfb, xdpyinfo and xwininfo. The program runs from scratch
# folders (copies of the executable), so settings files and COM1 links never touch
# BUILD_DIR.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
BIN=$BUILD/bin
RUNS=${RUNS:-5}
MEM_SECONDS=${MEM_SECONDS:-10}
CPU_SECONDS=${CPU_SECONDS:-30}
CONFIGS="floor floor-port front tables"

for exe in vqr30-panel vqr30-sim vqr30-floor vq-mapwatch; do
    if [ ! -x "$BIN/$exe" ]; then
        echo "whole-program: $BIN/$exe is missing (configure with -DBUILD_TESTING=ON and build the targets vqr30-panel vqr30-sim vqr30-floor vq-mapwatch)" >&2
        exit 2
    fi
done

WORK=$(mktemp -d /tmp/vq-whole.XXXXXX)
XVFB_PID=
declare -A SIM_PID RUNNING

cleanup() {
    local p
    for p in "${RUNNING[@]}" "${SIM_PID[@]}" $XVFB_PID; do
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display number nobody holds; the lock file is Xvfb's own claim.
start_xvfb() {
    local n i
    for n in $(seq 140 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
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

# Folder, program copy and simulator of one configuration.
set_up() {
    local config=$1 dir=$WORK/$1 i
    mkdir -p "$dir"
    case $config in front | tables) cp "$BIN/vqr30-panel" "$dir/" ;; esac
    [ "$config" = floor ] && return
    "$BIN/vqr30-sim" --dir "$dir" --port 1 >"$dir/sim.log" 2>&1 &
    SIM_PID[$config]=$!
    for i in $(seq 50); do
        [ -e "$dir/COM1" ] && return
        sleep 0.1
    done
    echo "whole-program: the simulator made no COM1 link for $config" >&2
    cat "$dir/sim.log" >&2
    exit 1
}

# The settings file with the port and the window; CR LF as the program writes it.
write_settings() {
    local config=$1 mode
    case $config in front) mode=1 ;; tables) mode=4 ;; *) return ;; esac
    sh "$ROOT/scripts/write-settings.sh" "$WORK/$config/r30rmtpad.ini" 1 "$mode"
}

command_of() {
    case $1 in
        floor) echo "$BIN/vqr30-floor" ;;
        floor-port) echo "$BIN/vqr30-floor --port $WORK/floor-port/COM1" ;;
        front | tables) echo "$WORK/$1/vqr30-panel" ;;
    esac
}

stop_running() {
    local config=$1 pid=${RUNNING[$1]:-} i
    [ -z "$pid" ] && return
    kill "$pid" 2>/dev/null
    for i in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null
    unset "RUNNING[$config]"
}

# Starts a configuration under the map watcher; sets MAP_MS, MAP_WINDOW and RUNNING.
launch() {
    local config=$1 out
    write_settings "$config"
    # To a file, not through a pipe: the program inherits the watcher's output and keeps
    # it open after the watcher has ended.
    # shellcheck disable=SC2046
    "$BIN/vq-mapwatch" --timeout 30 -- $(command_of "$config") >"$WORK/map.out" 2>>"$WORK/programs.log"
    out=$(grep '^pid=' "$WORK/map.out")
    RUNNING[$config]=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$out")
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

commands_seen() {
    if [ -f "$WORK/$1/sim.log" ]; then grep -c ' < ' "$WORK/$1/sim.log"; else echo 0; fi
}

now() { date +%s.%N; }

start_xvfb
for config in $CONFIGS; do set_up "$config"; done
CLK_TCK=$(getconf CLK_TCK)
echo "whole-program: display $DISPLAY, $RUNS start-up runs, memory at ${MEM_SECONDS}s, cpu over ${CPU_SECONDS}s"

# Start-up: a warm-up run each (page cache, font caches), then the configurations take
# turns, one program at a time.
declare -A STARTS SIZE START_MED HWM CPU RATE
for config in $CONFIGS; do
    launch "$config"
    SIZE[$config]=$(xwininfo -id "$MAP_WINDOW" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    sleep 0.5
    stop_running "$config"
done
for _ in $(seq "$RUNS"); do
    for config in $CONFIGS; do
        launch "$config"
        STARTS[$config]="${STARTS[$config]:-} $MAP_MS"
        sleep 0.3
        stop_running "$config"
    done
done
for config in $CONFIGS; do
    START_MED[$config]=$(tr ' ' '\n' <<<"${STARTS[$config]}" | grep . | median)
done

# Memory and cpu: all at once.
for config in $CONFIGS; do launch "$config"; done
sleep "$MEM_SECONDS"
declare -A C0 L0
for config in $CONFIGS; do
    HWM[$config]=$(awk '/^VmHWM:/ { print $2 }' "/proc/${RUNNING[$config]}/status")
    C0[$config]=$(cpu_ticks "${RUNNING[$config]}")
    L0[$config]=$(commands_seen "$config")
done
t0=$(now)
sleep "$CPU_SECONDS"
t1=$(now)
for config in $CONFIGS; do
    c=$(($(cpu_ticks "${RUNNING[$config]}") - C0[$config]))
    n=$(($(commands_seen "$config") - L0[$config]))
    CPU[$config]=$(awk -v c="$c" -v hz="$CLK_TCK" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.3f", 100 * c / hz / (t1 - t0) }')
    RATE[$config]=$(awk -v n="$n" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", n / (t1 - t0) }')
    stop_running "$config"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
verdict() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v <= lim) ? "ok" : "MISSED" }'; }

echo
printf '%-11s %-8s %9s  %-34s %9s %9s %11s\n' config window start_ms "runs (ms)" VmHWM_kB cpu_% commands/s
for config in $CONFIGS; do
    printf '%-11s %-8s %9s  %-34s %9s %9s %11s\n' "$config" "${SIZE[$config]}" "${START_MED[$config]}" \
        "$(tr -s ' ' <<<"${STARTS[$config]}" | sed 's/^ //; s/ /,/g')" "${HWM[$config]}" "${CPU[$config]}" "${RATE[$config]}"
done
echo "(cpu: % of one core; one clock tick is $(awk -v hz="$CLK_TCK" -v s="$CPU_SECONDS" 'BEGIN { printf "%.3f", 100 / hz / s }') % over ${CPU_SECONDS}s)"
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
