#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program figures of vqr30-panel next to floor programs, measured side by side
# in one run under a private Xvfb, with vqr30-sim answering on a pseudo-terminal as COM1.
#
#   bench/whole-program.sh [BUILD_DIR]        (default: build)
#
# Configurations:
#   floor          vqr30-floor: a main window of the front panel's size, menu bar, picture
#   floor-port     the same, with a serial port open on a simulator's pty and a 50 ms timer
#   floor-poll     the same, and every 500 ms one query line written, its echo and reply
#                  read and the reply shown in a label
#   floor-dot      floor-poll, and a dot shown and hidden at each echo, as the tables
#                  window's activity indicator: the polling floor with the one repaint a
#                  poll must cost a window that shows each echo
#   front          vqr30-panel, front panel window (WinMode=1), polling the simulator
#   tables         vqr30-panel, tables window (WinMode=4), polling the simulator
#   tables-server  as tables, with the network control server listening, no client
#   tables-client  as tables-server, with one client asking "f" ten times a second
#   tables-log     as tables, with the line log window open
#   tables-web     as tables, with the web panel's server listening on loopback, no page
#   tables-web5    as tables-web, with five pages open at rest, each reading every
#                  message (bench/web-panel: vq-web-pages)
#   tables-list    as tables, with the frequency list window open (Ctrl+L) on a list of
#                  3000 rows
#   installed      vqr30-panel installed into a prefix (cmake --install), front panel
#                  window, settings under a scratch HOME's ~/.config
#   rigctld        Hamlib's rigctld with its dummy radio (-m 1), the same client as
#                  tables-client: what a network server of its own costs here
# Figures:
#   start-up  start to the first map of its top-level window (vq-mapwatch, CLOCK_MONOTONIC),
#             median of RUNS runs after one warm-up run, the configurations taking turns
#             (floor, front, tables, installed);
#   memory    peak resident set (VmHWM) MEM_SECONDS after the start;
#   cpu       time on a CPU over the next CPU_SECONDS, % of one core, summed over the
#             threads from /proc/<pid>/task/*/schedstat (nanoseconds); the clock ticks of
#             utime+stime over the same time are shown beside it;
#   wake-ups  context switches (voluntary and not) per second over the same time, all
#             threads: each is a return from a wait, or a preemption.
# Memory and cpu come from one long phase in which all of them run at once, each with a
# folder and a simulator of its own, so that the machine's load of the moment (other
# builds on a shared machine) weighs on all of them alike.
# Ratios and targets: start-up and memory <= 1.2x the plain floor (the least a window of
# that look costs); the tables window's cpu <= 1.2x the polling floor (the least a
# program polling at that pace costs) and <= 0.3 % of one core; the server at rest adds
# at most one clock tick over CPU_SECONDS and the client at 10 requests a second at most
# 0.1 % of one core, both against the tables configuration of the same run; the web
# panel's server at rest at most one clock tick, and five pages open at rest at most 0.2 %.
#
# Environment: RUNS (5), MEM_SECONDS (10), CPU_SECONDS (30), STRICT=1 to exit 1 when a
# target is missed. Needs Xvfb, xdpyinfo, xwininfo and xdotool. The program runs from
# scratch folders (copies of the executable, and an install into a scratch prefix), so
# settings files and COM1 links never touch BUILD_DIR.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/xvfb.sh
. "$ROOT/scripts/xvfb.sh"
BUILD=${1:-$ROOT/build}
BIN=$BUILD/bin
RUNS=${RUNS:-5}
MEM_SECONDS=${MEM_SECONDS:-10}
CPU_SECONDS=${CPU_SECONDS:-30}
CONFIGS="floor floor-port floor-poll floor-dot front tables tables-server tables-client tables-log tables-list tables-web tables-web5 installed rigctld"
START_CONFIGS="floor front tables installed"

if ! command -v rigctld >/dev/null; then
    echo "whole-program: rigctld is missing (Debian package libhamlib-utils)" >&2
    exit 2
fi
for exe in bin/vqr30-panel bin/vqr30-sim bin/vqr30-floor bin/vq-mapwatch bench/rigctl-rtt bench/vq-web-pages; do
    if [ ! -x "$BUILD/$exe" ]; then
        echo "whole-program: $BUILD/$exe is missing (configure with -DBUILD_TESTING=ON and build the targets vqr30-panel vqr30-sim vqr30-floor vq-mapwatch rigctl-rtt vq-web-pages)" >&2
        exit 2
    fi
done

WORK=$(mktemp -d /tmp/vq-whole.XXXXXX)
XVFB_PID=
declare -A SIM_PID RUNNING CLIENT_PID

cleanup() {
    local p
    for p in "${CLIENT_PID[@]}" "${RUNNING[@]}" "${SIM_PID[@]}" $XVFB_PID; do
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The folder where a configuration's settings file and COM1 link live.
settings_dir() {
    if [ "$1" = installed ]; then echo "$WORK/installed/home/.config/vqr30-panel"; else echo "$WORK/$1"; fi
}

# A port of its own for each configuration's network server.
server_port() {
    case $1 in
        tables-server) echo 45431 ;; tables-client) echo 45432 ;; rigctld) echo 45433 ;;
        tables-web) echo 45434 ;; tables-web5) echo 45435 ;;
    esac
}

# Folder, program copy and simulator of one configuration.
set_up() {
    local config=$1 dir
    dir=$(settings_dir "$config")
    mkdir -p "$dir"
    case $config in
        front | tables*) cp "$BIN/vqr30-panel" "$dir/" ;;
        installed)
            cmake --install "$BUILD" --prefix "$WORK/installed/prefix" >"$WORK/installed/install.log" 2>&1 || {
                echo "whole-program: cmake --install failed" >&2
                cat "$WORK/installed/install.log" >&2
                exit 1
            }
            ;;
    esac
    case $config in
        tables-server | tables-client)
            printf '[rigctl]\nenabled=true\naddress=127.0.0.1\nport=%s\n' "$(server_port "$config")" \
                >"$dir/vqr30-panel.conf"
            ;;
        tables-web | tables-web5)
            printf '[web]\nenabled=true\naddress=127.0.0.1\nport=%s\npassword=\n' "$(server_port "$config")" \
                >"$dir/vqr30-panel.conf"
            ;;
        tables-list)
            awk 'BEGIN {
                printf "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,Tags,Side\r\n"
                for (i = 0; i < 3000; i++)
                    printf "%d,Tower %d,1%d.525000,,0.000000,TSQL,88.5,88.5,023,NN,AM,12.50,,Field %d,,,,\"air,north\",\r\n", i, i, 18 + i % 20, i % 97
            }' >"$dir/frequencies.csv"
            ;;
    esac
    case $config in floor | rigctld) return ;; esac
    "$BIN/vqr30-sim" --dir "$dir" --port 1 >"$dir/sim.log" 2>&1 &
    SIM_PID[$config]=$!
    for _ in $(seq 50); do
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
    case $config in front | installed) mode=1 ;; tables*) mode=4 ;; *) return ;; esac
    sh "$ROOT/scripts/write-settings.sh" "$(settings_dir "$config")/r30rmtpad.ini" 1 "$mode"
}

command_of() {
    case $1 in
        floor) echo "$BIN/vqr30-floor" ;;
        floor-port) echo "$BIN/vqr30-floor --port $WORK/floor-port/COM1" ;;
        floor-poll) echo "$BIN/vqr30-floor --poll $WORK/floor-poll/COM1" ;;
        floor-dot) echo "$BIN/vqr30-floor --poll $WORK/floor-dot/COM1 --dot" ;;
        front | tables*) echo "$WORK/$1/vqr30-panel" ;;
        # As a desktop starts it: no XDG variables, the settings under ~/.config.
        installed) echo "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=$WORK/installed/home $WORK/installed/prefix/bin/vqr30-panel" ;;
    esac
}

# What runs beside a configuration once its window is up: the network client, or the
# line log window opened from the Help menu, or the frequency list opened with its key.
start_extras() {
    local config=$1
    case $config in
        tables-client | rigctld)
            for _ in $(seq 50); do
                "$BUILD/bench/rigctl-rtt" 127.0.0.1 "$(server_port "$config")" 1 >/dev/null 2>&1 && break
                sleep 0.1
            done
            "$BUILD/bench/rigctl-rtt" 127.0.0.1 "$(server_port "$config")" 1000000 100 \
                >"$WORK/$config/client.out" 2>&1 &
            CLIENT_PID[$config]=$!
            ;;
        tables-web5)
            for _ in $(seq 50); do
                "$BUILD/bench/vq-web-pages" 127.0.0.1 "$(server_port "$config")" 1 0 >/dev/null 2>&1 && break
                sleep 0.1
            done
            "$BUILD/bench/vq-web-pages" 127.0.0.1 "$(server_port "$config")" 5 \
                >"$WORK/$config/client.out" 2>&1 &
            CLIENT_PID[$config]=$!
            ;;
        tables-log)
            xdotool windowfocus --sync "$MAP_WINDOW" key alt+h l 2>>"$WORK/programs.log"
            for _ in $(seq 50); do
                xdotool search --name '^Line log$' >/dev/null 2>&1 && return
                sleep 0.1
            done
            echo "whole-program: the line log window did not open" >&2
            exit 1
            ;;
        tables-list)
            xdotool windowfocus --sync "$MAP_WINDOW" key ctrl+l 2>>"$WORK/programs.log"
            for _ in $(seq 50); do
                xdotool search --name '^Frequency list$' >/dev/null 2>&1 && return
                sleep 0.1
            done
            echo "whole-program: the frequency list window did not open" >&2
            exit 1
            ;;
    esac
}

stop_running() {
    local config=$1 pid=${RUNNING[$1]:-}
    [ -z "$pid" ] && return
    # The client first, so that it does not see the server end under it.
    if [ -n "${CLIENT_PID[$config]:-}" ]; then
        kill "${CLIENT_PID[$config]}" 2>/dev/null
        wait "${CLIENT_PID[$config]}" 2>/dev/null
        unset "CLIENT_PID[$config]"
    fi
    stop_pid "$pid"
    unset "RUNNING[$config]"
}

# Starts a configuration under the map watcher; sets MAP_MS, MAP_WINDOW and RUNNING.
launch() {
    local config=$1 out
    if [ "$config" = rigctld ]; then
        rigctld -m 1 -T 127.0.0.1 -t "$(server_port rigctld)" >>"$WORK/programs.log" 2>&1 &
        RUNNING[$config]=$!
        MAP_MS=
        return
    fi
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

# One line per thread of a process: its id, nanoseconds on a CPU (schedstat) and context
# switches, voluntary and not.
thread_snapshot() {
    local t
    for t in /proc/"$1"/task/*; do
        echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null) $(awk '/ctxt_switches:/ { n += $2 } END { print n }' "$t/status" 2>/dev/null)"
    done
}

# CPU (% of one core, to the microsecond) and wake-ups per second between two snapshots,
# thread by thread: a thread that ended in between (Qt's pool threads end after 30 s
# idle) is left out rather than counted as negative; one that began counts from zero.
thread_delta() {
    awk -v secs="$3" 'NR == FNR { c[$1] = $2; w[$1] = $3; next }
        NF == 3 { dc += $2 - c[$1]; dw += $3 - w[$1] }
        END { printf "%.3f %.1f\n", dc / 1e7 / secs, dw / secs }' "$1" "$2"
}

commands_seen() {
    local log
    log=$(settings_dir "$1")/sim.log
    if [ -f "$log" ]; then grep -c ' < ' "$log"; else echo 0; fi
}

now() { date +%s.%N; }

start_xvfb whole-program "$WORK/xvfb.log"
for config in $CONFIGS; do set_up "$config"; done
CLK_TCK=$(getconf CLK_TCK)
echo "whole-program: display $DISPLAY, $RUNS start-up runs, memory at ${MEM_SECONDS}s, cpu over ${CPU_SECONDS}s"

# Start-up: a warm-up run each (page cache, font caches), then the configurations take
# turns, one program at a time.
declare -A STARTS SIZE START_MED HWM CPU RATE
for config in $START_CONFIGS; do
    launch "$config"
    SIZE[$config]=$(xwininfo -id "$MAP_WINDOW" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    sleep 0.5
    stop_running "$config"
done
for _ in $(seq "$RUNS"); do
    for config in $START_CONFIGS; do
        launch "$config"
        STARTS[$config]="${STARTS[$config]:-} $MAP_MS"
        sleep 0.3
        stop_running "$config"
    done
done
for config in $START_CONFIGS; do
    START_MED[$config]=$(tr ' ' '\n' <<<"${STARTS[$config]}" | grep . | median)
done

# Memory and cpu: all at once.
declare -A TICKS WAKE
for config in $CONFIGS; do
    launch "$config"
    [ -n "${SIZE[$config]:-}" ] || [ -z "$MAP_MS" ] ||
        SIZE[$config]=$(xwininfo -id "$MAP_WINDOW" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    start_extras "$config"
done
sleep "$MEM_SECONDS"
# Each configuration's window runs from its own first look to its own last, and all the
# last looks come before any program is stopped: stopping one takes a while, and that
# time must not count for the next.
declare -A C0 L0 T0 L1 T1
for config in $CONFIGS; do
    HWM[$config]=$(awk '/^VmHWM:/ { print $2 }' "/proc/${RUNNING[$config]}/status")
    T0[$config]=$(now)
    C0[$config]=$(cpu_ticks "${RUNNING[$config]}")
    thread_snapshot "${RUNNING[$config]}" >"$WORK/$config/threads.0"
    L0[$config]=$(commands_seen "$config")
done
sleep "$CPU_SECONDS"
for config in $CONFIGS; do
    T1[$config]=$(now)
    TICKS[$config]=$(($(cpu_ticks "${RUNNING[$config]}") - C0[$config]))
    thread_snapshot "${RUNNING[$config]}" >"$WORK/$config/threads.1"
    L1[$config]=$(commands_seen "$config")
done
for config in $CONFIGS; do
    secs=$(awk -v t0="${T0[$config]}" -v t1="${T1[$config]}" 'BEGIN { print t1 - t0 }')
    read -r CPU[$config] WAKE[$config] < <(thread_delta "$WORK/$config/threads.0" "$WORK/$config/threads.1" "$secs")
    RATE[$config]=$(awk -v n="$((L1[$config] - L0[$config]))" -v s="$secs" 'BEGIN { printf "%.1f", n / s }')
    stop_running "$config"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
verdict() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v != "n/a" && v <= lim) ? "ok" : "MISSED" }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.3f", a - b }'; }

echo
printf '%-14s %-8s %9s  %-34s %9s %7s %7s %9s %11s\n' config window start_ms "runs (ms)" VmHWM_kB cpu_% ticks wakeups/s commands/s
for config in $CONFIGS; do
    printf '%-14s %-8s %9s  %-34s %9s %7s %7s %9s %11s\n' "$config" "${SIZE[$config]:--}" "${START_MED[$config]:--}" \
        "$(tr -s ' ' <<<"${STARTS[$config]:--}" | sed 's/^ //; s/ /,/g')" "${HWM[$config]}" "${CPU[$config]}" \
        "${TICKS[$config]}" "${WAKE[$config]}" "${RATE[$config]}"
done
echo "(cpu: % of one core; ticks: utime+stime in clock ticks, one is $(awk -v hz="$CLK_TCK" -v s="$CPU_SECONDS" 'BEGIN { printf "%.3f", 100 / hz / s }') % over ${CPU_SECONDS}s)"
for config in tables-client rigctld tables-web5; do
    echo "($config's client: $(cat "$WORK/$config/client.out" 2>/dev/null))"
done
echo

missed=0
note() {
    echo "$1"
    case $1 in *MISSED*) missed=1 ;; esac
}
for window in front tables installed; do
    rs=$(ratio "${START_MED[$window]}" "${START_MED[floor]}")
    rm=$(ratio "${HWM[$window]}" "${HWM[floor]}")
    note "$window: start-up ${START_MED[$window]} ms = ${rs}x floor ($(verdict "$rs" 1.2), target <= 1.2x)"
    note "$window: memory ${HWM[$window]} kB = ${rm}x floor ($(verdict "$rm" 1.2), target <= 1.2x)"
done
for window in front tables; do
    rc=$(ratio "${CPU[$window]}" "${CPU[floor-poll]}")
    note "$window: cpu ${CPU[$window]} % of one core = ${rc}x polling floor ($(verdict "$rc" 1.2), target <= 1.2x), $(ratio "${CPU[$window]}" "${CPU[floor-dot]}")x polling floor with its dot, $(ratio "${CPU[$window]}" "${CPU[floor-port]}")x port+timer floor ($(verdict "${CPU[$window]}" 0.3), target <= 0.3 %)"
done
tick=$(awk -v hz="$CLK_TCK" -v s="$CPU_SECONDS" 'BEGIN { printf "%.3f", 100 / hz / s }')
ds=$(minus "${CPU[tables-server]}" "${CPU[tables]}")
note "tables-server: cpu $ds % ($((TICKS[tables-server] - TICKS[tables])) clock ticks over ${CPU_SECONDS}s), wake-ups $(minus "${WAKE[tables-server]}" "${WAKE[tables]}")/s, memory $((HWM[tables-server] - HWM[tables])) kB against tables ($(verdict "$ds" "$tick"), target <= one tick, $tick %)"
dc=$(minus "${CPU[tables-client]}" "${CPU[tables]}")
note "tables-client: cpu $dc % of one core, wake-ups $(minus "${WAKE[tables-client]}" "${WAKE[tables]}")/s, memory $((HWM[tables-client] - HWM[tables])) kB against tables ($(verdict "$dc" 0.1), target <= 0.1 %)"
dw=$(minus "${CPU[tables-web]}" "${CPU[tables]}")
note "tables-web: cpu $dw % ($((TICKS[tables-web] - TICKS[tables])) clock ticks over ${CPU_SECONDS}s), wake-ups $(minus "${WAKE[tables-web]}" "${WAKE[tables]}")/s, memory $((HWM[tables-web] - HWM[tables])) kB against tables ($(verdict "$dw" "$tick"), target <= one tick, $tick %, web panel's server on, no page)"
dp=$(minus "${CPU[tables-web5]}" "${CPU[tables]}")
note "tables-web5: cpu $dp % of one core, wake-ups $(minus "${WAKE[tables-web5]}" "${WAKE[tables]}")/s, memory $((HWM[tables-web5] - HWM[tables])) kB against tables ($(verdict "$dp" 0.2), target <= 0.2 %, five pages open at rest)"
note "rigctld: cpu ${CPU[rigctld]} % of one core with the same client, the whole of Hamlib's own server (reference)"
note "tables-log: cpu $(minus "${CPU[tables-log]}" "${CPU[tables]}") % of one core, wake-ups $(minus "${WAKE[tables-log]}" "${WAKE[tables]}")/s, memory $((HWM[tables-log] - HWM[tables])) kB against tables (line log window open)"
dl=$(minus "${CPU[tables-list]}" "${CPU[tables]}")
note "tables-list: cpu $dl % of one core, wake-ups $(minus "${WAKE[tables-list]}" "${WAKE[tables]}")/s, memory $((HWM[tables-list] - HWM[tables])) kB against tables ($(verdict "$dl" 0.05), target <= 0.05 %, frequency list window open on 3000 rows)"

if [ "$missed" = 1 ] && [ "${STRICT:-0}" = 1 ]; then
    exit 1
fi
exit 0
