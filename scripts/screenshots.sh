#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the program's windows for the README (docs/screenshots/*.png), taken on
# a virtual X screen (Xvfb) with the receiver simulator on COM1. Along the way it presses a
# key and a knob of the panel picture and checks in the simulator's log that they arrived.
# VQ_BUILD_DIR picks the build folder (default: build).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

sh scripts/deps.sh test
build=${VQ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vqr30-panel vqr30-sim
out="$root/docs/screenshots"
mkdir -p "$out"

# A scratch program folder: the user's own settings file in $build/bin stays untouched.
work=$(mktemp -d)
cp "$build/bin/vqr30-panel" "$work/"
simlog="$work/sim.log"

pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    for p in $pids; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "screenshots.sh: $*" >&2
    echo "screenshots.sh: the simulator's last lines:" >&2
    tail -n 8 "$simlog" >&2 || true
    exit 1
}

# Waits up to $1 tenths of a second for the command in the remaining arguments.
wait_for() {
    n=$1
    shift
    while ! "$@" >/dev/null 2>&1; do
        n=$((n - 1))
        [ $n -gt 0 ] || return 1
        sleep 0.1
    done
}

# shellcheck source=scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
start_xvfb screenshots "$work/xvfb.log" 800x760x24
pids="$pids $XVFB_PID"

settings() {  # $1: WinMode
    sh scripts/write-settings.sh "$work/r30rmtpad.ini" 1 "$1"
}

"$build/bin/vqr30-sim" --port 1 --dir "$work" >"$simlog" 2>&1 &
pids="$pids $!"
wait_for 50 test -L "$work/COM1" || fail "the simulator did not start"

# Lines the simulator received since the given line count of its log.
received_since() {  # $1: line count, $2: fixed text
    tail -n +"$(($1 + 1))" "$simlog" | grep -qF "< $2"
}

window_of() {  # the newest visible window whose title matches $1; fails when there is none
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    [ -n "$w" ] && echo "$w"
}

geometry() {  # X Y WIDTH HEIGHT of window $1
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

shot() {  # window id, file name
    set -- "$1" "$2" $(geometry "$1")
    import -window root -crop "${5}x${6}+${3}+${4}" +repage "$out/$2"
    echo "screenshots.sh: $out/$2 (${5}x${6})"
}

click_at() {  # window id, x and y inside the window
    set -- $(geometry "$1") "$2" "$3"
    xdotool mousemove $(($1 + $5)) $(($2 + $6))
    sleep 0.2
    xdotool click 1
}

menu_height() {  # the window's height minus the client area's 625 rows
    set -- $(geometry "$1")
    echo $(($4 - 625))
}

# ---- Front panel window ----
settings 1
"$work/vqr30-panel" >"$work/panel.log" 2>&1 &
pids="$pids $!"
wait_for 100 window_of '^VQ-R30$' || fail "the front panel window did not open"
panel=$(window_of '^VQ-R30$')
mark=$(wc -l <"$simlog")
wait_for 100 received_since "$mark" "VA~FR1" || fail "no frequency poll reached the simulator"
sleep 1  # the next ticks read the replies and show them
xdotool mousemove 700 700
shot "$panel" front-panel.png
bar=$(menu_height "$panel")

# The upper ring of the right knob lights up under the pointer; a press sends its step.
set -- $(geometry "$panel")
xdotool mousemove $(($1 + 265)) $(($2 + bar + 50))
sleep 0.2
xdotool mousemove $(($1 + 266)) $(($2 + bar + 51))
sleep 0.3
shot "$panel" front-panel-knob.png
mark=$(wc -l <"$simlog")
xdotool click 1
wait_for 50 received_since "$mark" "VA~DIAL1UU" || fail "the knob press did not reach the simulator"
echo "screenshots.sh: right knob, upper ring, right half -> VA~DIAL1UU"
for key in "120 360 VA~KEY5" "200 320 VA~KEY." "240 317 VA~KEYMAIN" "90 432 VA~KEYSCAN"; do
    set -- $key
    mark=$(wc -l <"$simlog")
    click_at "$panel" "$1" $((bar + $2))
    wait_for 50 received_since "$mark" "$3" || fail "the key at $1,$2 did not send $3"
    echo "screenshots.sh: key at $1,$2 -> $3"
done

# ---- About box: Help > Version ----
help_x=$(( $(geometry "$panel" | cut -d' ' -f3) - 68 ))  # "Help", last in the menu bar
click_at "$panel" "$help_x" $((bar / 2))
sleep 0.5
click_at "$panel" $((help_x + 15)) $((bar + 12))
wait_for 50 window_of 'Version information$' || fail "the about box did not open"
about=$(window_of 'Version information$')
sleep 0.5
xdotool mousemove 790 750
shot "$about" about.png
click_at "$about" 449 282  # OK
wait_for 50 sh -c "! xdotool search --onlyvisible --name 'Version information\$' | grep -q ." ||
    fail "the about box did not close"

# ---- Tables window: "Tables" in the menu bar ----
mark=$(wc -l <"$simlog")
click_at "$panel" 137 $((bar / 2))
wait_for 100 sh -c "[ \"\$(xdotool search --onlyvisible --name '^VQ-R30\$' | tail -n 1)\" != '$panel' ]" ||
    fail "the tables window did not replace the front panel window"
tables=$(window_of '^VQ-R30$')
wait_for 150 received_since "$mark" "VA~ST1" || fail "the tables window did not read the receiver"
mark=$(wc -l <"$simlog")
wait_for 100 received_since "$mark" "VA~FR1" || fail "the tables window does not poll"
sleep 1
xdotool mousemove 790 750
shot "$tables" tables.png

# ---- Frequencies of 1 GHz and more: typed into the tables window, shown whole in both ----
tbar=$(( $(geometry "$tables" | cut -d' ' -f4) - 408 ))  # the client area is 408 rows high
for entry in "180 1200.5 VA~FW01200500000" "540 1240.125 VA~FW11240125000"; do
    set -- $entry
    mark=$(wc -l <"$simlog")
    click_at "$tables" "$1" $((tbar + 40))
    xdotool type --delay 60 "$2"
    xdotool key Return
    wait_for 50 received_since "$mark" "$3" || fail "typing $2 did not send $3"
    echo "screenshots.sh: typed $2 -> $3"
done
mark=$(wc -l <"$simlog")
wait_for 100 received_since "$mark" "VA~FR1" || fail "the tables window does not poll"
sleep 1
xdotool mousemove 790 750
shot "$tables" tables-ghz.png

click_at "$tables" 45 $((tbar / 2))  # "Panel operation"
wait_for 100 sh -c "[ \"\$(xdotool search --onlyvisible --name '^VQ-R30\$' | tail -n 1)\" != '$tables' ]" ||
    fail "the front panel window did not replace the tables window"
panel=$(window_of '^VQ-R30$')
mark=$(wc -l <"$simlog")
wait_for 100 received_since "$mark" "VA~FR1" || fail "no frequency poll reached the simulator"
sleep 1
xdotool mousemove 790 750
shot "$panel" front-panel-ghz.png

# ---- Wheel and keyboard: a notch down over the right knob's upper ring, a digit key ----
set -- $(geometry "$panel")
xdotool mousemove $(($1 + 265)) $(($2 + bar + 50))
sleep 0.3
mark=$(wc -l <"$simlog")
xdotool click 5
wait_for 50 received_since "$mark" "VA~DIAL1UD" || fail "the wheel did not step the knob"
echo "screenshots.sh: wheel down over the right knob's upper ring -> VA~DIAL1UD"
mark=$(wc -l <"$simlog")
xdotool key 7
wait_for 50 received_since "$mark" "VA~KEY7" || fail "the keyboard's 7 did not press the key"
echo "screenshots.sh: keyboard 7 -> VA~KEY7"

# ---- Line log: Alt+H, then the last entry of Help ----
xdotool windowfocus "$panel"
sleep 0.2
xdotool key alt+h
sleep 0.5
xdotool key Up Return
wait_for 50 window_of '^Line log$' || fail "the line log did not open"
linelog=$(window_of '^Line log$')
sleep 1  # some polls come in
xdotool mousemove 790 750
shot "$linelog" line-log.png

echo "screenshots.sh: done"
