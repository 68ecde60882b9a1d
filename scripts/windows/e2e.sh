#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program end to end, under Wine on a private virtual screen: the portable zip
# unzipped into a scratch folder, a settings file with Shift-JIS titles beside it, Wine's
# COM1 leading to the simulator's pseudo-terminal. It checks that both sides are polled, a
# preset click sends its exact line, the titles show, a row of frequencies.csv found in the
# frequency list (Ctrl+L, a search, Enter) sends its tuning line, and closing the window
# writes the 23-line file byte for byte; COM1 with a [ports] entry polls the simulator's
# RFC 2217 server instead; with the web panel on, Linux's headless Chromium sees both
# frequencies on its page and a key pressed there reach the simulator; then the installer
# installs silently and the installed program starts.
# The zip's programs and DLLs are stripped, and both packages carry the licences.
# Screenshots of both windows go to docs/screenshots/windows-*.png.
#   scripts/windows/e2e.sh        (after scripts/windows/build.sh)
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${VQ_WINDOWS_BUILD:-build-win}
sim=${VQ_HOST_SIM:-$root/build/bin/vqr30-sim}
version=$(sed -n 's/^project(vqr30 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip="$build/vqr30-panel-$version-win64.zip"
setup="$build/vqr30-panel-$version-win64-setup.exe"
prefix="$root/$build/wine"
run="$root/$build/wine-run"
out="$root/docs/screenshots"
[ -x "$sim" ] || { echo "e2e.sh: no Linux simulator at $sim (build the Linux tree first)" >&2; exit 1; }
[ -f "$zip" ] && [ -f "$setup" ] || { echo "e2e.sh: run scripts/windows/build.sh first" >&2; exit 1; }

work=$(mktemp -d)
simlog="$work/sim.log"
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    for p in $pids; do wait "$p" 2>/dev/null || true; done
    rm -f "$prefix/ports/COM1"
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "e2e.sh: $*" >&2
    echo "e2e.sh: the simulator's last lines:" >&2
    tail -n 8 "$simlog" >&2 || true
    exit 1
}

wait_for() {  # tenths of a second, command...
    n=$1
    shift
    while ! "$@" >/dev/null 2>&1; do
        n=$((n - 1))
        [ $n -gt 0 ] || return 1
        sleep 0.1
    done
}

received_since() {  # line count, fixed text[, log]
    tail -n +"$(($1 + 1))" "${3:-$simlog}" | grep -qF "< $2"
}

window_of() {
    # Wine's windows are not seen by --onlyvisible without a window manager.
    w=$(xdotool search --name "$1" 2>/dev/null | tail -n 1)
    [ -n "$w" ] && echo "$w"
}

geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

shot() {  # window id, file name
    set -- "$1" "$2" $(geometry "$1")
    mkdir -p "$out"
    import -window root -crop "${5}x${6}+${3}+${4}" +repage "$out/$2"
    echo "e2e.sh: $out/$2 (${5}x${6})"
}

click_at() {  # window id, x and y inside the window
    set -- $(geometry "$1") "$2" "$3"
    xdotool mousemove $(($1 + $5)) $(($2 + $6))
    sleep 0.2
    xdotool click 1
}

# The portable program: unzipped, no uninstaller beside it, so it keeps its settings there.
unzip -q "$zip" -d "$work"
app="$work/vqr30-panel-$version-win64"
[ -f "$app/vqr30-panel.exe" ] || fail "the zip holds no vqr30-panel.exe"

# What is shipped: no debug sections in any program or DLL, the licence chosen and named.
find "$app" \( -name '*.dll' -o -name '*.exe' \) >"$work/binaries.txt"
[ -s "$work/binaries.txt" ] || fail "the zip holds no programs or DLLs"
while read -r binary; do
    ! x86_64-w64-mingw32-objdump -h "$binary" | grep -q ' \.debug_' || fail "$binary was shipped with debug sections"
done <"$work/binaries.txt"
grep -q 'GPL-3.0-or-later' "$app/licenses/vqr30-panel.txt" || fail "the zip's licence names no GPL-3.0-or-later"
! grep -qi 'not been chosen\|vqr30-sim' "$app/licenses/vqr30-panel.txt" || fail "the zip's licence is the old text"
licences_of_web_panel() {  # program folder
    grep -q 'Boost Software License - Version 1.0' "$1/licenses/BSL-1.0.txt" &&
        grep -q 'LGPL-2.1+' "$1/licenses/qrencode.txt" &&
        grep -q 'Version 2.1, February 1999' "$1/licenses/LGPL-2.1.txt" &&
        grep -q 'apt-get source qrencode=' "$1/licenses/vqr30-panel.txt"
}
licences_of_web_panel "$app" || fail "the zip lacks the licences of Boost and libqrencode"
echo "e2e.sh: the zip's $(wc -l <"$work/binaries.txt") programs and DLLs carry no debug sections," \
    "$(du -sk "$app" | cut -f1) kB unzipped; its licence is GPL-3.0-or-later"

# Titles as a Japanese Windows writes them: Shift-JIS. 受信 = 8E F3 90 4D, 航空 = 8D 71 8B F3.
settings() {  # WinMode
    {
        printf 'ComPort=1\r\nFrqPoling=1\r\nWinMode=%s\r\n' "$1"
        printf 'pm_0=\216\363\220\115|145.0\r\n'
        printf 'pm_1=\215\161\213\363|120.5\r\n'
        i=2
        while [ $i -lt 10 ]; do printf 'pm_%d=P%d|145.0\r\n' $i $((i + 1)); i=$((i + 1)); done
        i=0
        while [ $i -lt 10 ]; do printf 'ps_%d=P%d|433.0\r\n' $i $((i + 1)); i=$((i + 1)); done
    } >"$app/r30rmtpad.ini"
    cp "$app/r30rmtpad.ini" "$work/expected.ini"
}

# The frequency list beside the program, in CHIRP's columns.
{
    printf 'Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment\r\n'
    printf '0,Tokyo Approach,119.100000,,0.000000,,88.5,88.5,023,NN,AM,25.00,,ATIS\r\n'
    printf '1,Marine 16,156.800000,,0.000000,,88.5,88.5,023,NN,FM,25.00,,\r\n'
} >"$app/frequencies.csv"
cp "$app/frequencies.csv" "$work/frequencies.csv"

# Wine's desktop is made by the prefix's first process: one booted without a display (the
# tests under Wine run offscreen) would show no window of this run on its screen.
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true

# shellcheck source=scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
start_xvfb windows-e2e "$work/xvfb.log" 1280x900x24
pids="$pids $XVFB_PID"

mkdir -p "$work/sim"
"$sim" --port 1 --dir "$work/sim" >"$simlog" 2>&1 &
pids="$pids $!"
wait_for 50 test -L "$work/sim/COM1" || fail "the simulator did not start"
"$run" cmd /c exit </dev/null >/dev/null 2>&1
ln -sfn "$(readlink "$work/sim/COM1")" "$prefix/ports/COM1"

start_program() {  # log name
    # A Japanese Windows: Wine takes its code page (932) from the locale's name.
    LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$run" "$app/vqr30-panel.exe" >"$work/$1" 2>&1 &
    program=$!
    pids="$pids $program"
}

close_and_check() {  # window id
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.3
    xdotool key --window "$1" alt+F4
    wait_for 150 sh -c "! kill -0 $program" || fail "the window did not close"
    [ "$(wc -l <"$app/r30rmtpad.ini")" -eq 23 ] || fail "the settings file has not 23 lines"
    if ! cmp -s "$work/expected.ini" "$app/r30rmtpad.ini"; then
        diff "$work/expected.ini" "$app/r30rmtpad.ini" | od -c | head -n 20 >&2
        fail "closing the window changed the settings file"
    fi
    echo "e2e.sh: closed; r30rmtpad.ini written back byte for byte"
}

# ---- Tables window: both sides polled, titles, a preset click ----
settings 4
mark=$(wc -l <"$simlog")
started=$(date +%s%N)
start_program tables.log
wait_for 300 window_of '^VQ-R30$' || fail "the tables window did not open"
shown=$(date +%s%N)
tables=$(window_of '^VQ-R30$')
wait_for 150 received_since "$mark" "VA~FR0" || fail "MAIN is not polled"
polled=$(date +%s%N)
wait_for 150 received_since "$mark" "VA~FR1" || fail "SUB is not polled"
echo "e2e.sh: both sides polled through Wine's COM1"
sleep 1
# What a user waits for and what the program holds, as Linux sees the Wine process.
# RssAnon is the program's own memory; VmRSS adds the Windows and Wine libraries mapped.
memory=$(for p in $(pgrep -f 'vqr30-panel\.exe'); do
    awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } END { print r, a }' "/proc/$p/status"
done | sort -n | tail -n 1)
echo "e2e.sh: start to window $(((shown - started) / 1000000)) ms, to the first poll $(((polled - started) / 1000000)) ms;" \
    "VmRSS ${memory% *} kB, of it RssAnon ${memory#* } kB"
xdotool mousemove 1270 890
shot "$tables" windows-tables.png
tbar=$(( $(geometry "$tables" | cut -d' ' -f4) - 408 ))
mark=$(wc -l <"$simlog")
click_at "$tables" 508 $((tbar + 180))  # MAIN P1, titled 受信
wait_for 50 received_since "$mark" "VA~FW00145000000" || fail "the preset click did not send its line"
echo "e2e.sh: MAIN P1 -> VA~FW00145000000"
mark=$(wc -l <"$simlog")
xdotool windowfocus "$tables" 2>/dev/null || true
sleep 0.3
xdotool key ctrl+l
wait_for 100 window_of '^Frequency list$' || fail "Ctrl+L opened no frequency list"
list=$(window_of '^Frequency list$')
xdotool windowfocus "$list" 2>/dev/null || true
sleep 0.5
# The second row: the search, not the first row, picks what is tuned.
xdotool type --delay 50 marine
xdotool key Return
wait_for 50 received_since "$mark" "VA~FW00156800000" || fail "Enter in the frequency list did not tune MAIN"
cmp -s "$work/frequencies.csv" "$app/frequencies.csv" || fail "tuning from the list changed frequencies.csv"
echo "e2e.sh: frequency list, marine + Enter -> VA~FW00156800000"
# The list closes first: Alt+F4 goes to the active window.
xdotool key alt+F4
# Wine unmaps or destroys the window it hid.
wait_for 50 sh -c "! xwininfo -id $list 2>/dev/null | grep -q IsViewable" || fail "the frequency list did not close"
close_and_check "$tables"

# ---- Front panel window ----
settings 1
mark=$(wc -l <"$simlog")
start_program panel.log
wait_for 300 window_of '^VQ-R30$' || fail "the front panel window did not open"
panel=$(window_of '^VQ-R30$')
wait_for 150 received_since "$mark" "VA~FR1" || fail "the front panel does not poll"
sleep 1
xdotool mousemove 1270 890
shot "$panel" windows-front-panel.png
close_and_check "$panel"

# ---- COM1 over the network: [ports] leads it to the simulator's RFC 2217 server ----
netport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
netlog="$work/sim-net.log"
"$sim" --tcp "$netport" --rfc2217 >"$netlog" 2>&1 &
pids="$pids $!"
printf '[ports]\r\nCOM1=rfc2217://127.0.0.1:%s\r\n' "$netport" >"$app/vqr30-panel.conf"
settings 4
start_program network.log
wait_for 300 window_of '^VQ-R30$' || fail "the window did not open for the network port"
network=$(window_of '^VQ-R30$')
wait_for 150 received_since 0 "VA~FR0" "$netlog" || fail "MAIN is not polled over the network"
wait_for 150 received_since 0 "VA~FR1" "$netlog" || fail "SUB is not polled over the network"
grep -q '57600' "$netlog" || fail "the line settings were not asked for over RFC 2217"
echo "e2e.sh: both sides polled through COM1 = rfc2217://127.0.0.1:$netport"
close_and_check "$network"
rm "$app/vqr30-panel.conf"

# ---- The web panel: Linux's headless Chromium on the Windows program's page ----
webport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf '[web]\r\nenabled=true\r\naddress=127.0.0.1\r\nport=%s\r\n' "$webport" >"$app/vqr30-panel.conf"
settings 4
mark=$(wc -l <"$simlog")
webstarted=$(date +%s)
start_program web.log
wait_for 300 window_of '^VQ-R30$' || fail "the window did not open with the web panel on"
web=$(window_of '^VQ-R30$')
wait_for 150 received_since "$mark" "VA~FR1" || fail "SUB is not polled with the web panel on"
/usr/bin/python3 "$root/scripts/windows/web-panel-check.py" "http://127.0.0.1:$webport/" "$simlog" "$mark" ||
    fail "the web panel on 127.0.0.1:$webport failed (the program said: $(tail -n 3 "$work/web.log"))"
close_and_check "$web"
rm "$app/vqr30-panel.conf"
echo "e2e.sh: the web panel's part of the run took $(($(date +%s) - webstarted)) s"

# ---- Logging off saves: the file, removed while the program runs, is written again ----
settings 4
start_program session.log
wait_for 300 window_of '^VQ-R30$' || fail "the window did not open for the session end"
rm "$app/r30rmtpad.ini"
"$run" wineboot --end-session </dev/null >/dev/null 2>&1 || true
wait_for 100 test -f "$app/r30rmtpad.ini" || fail "ending the session did not save the settings"
wait_for 100 sh -c "! kill -0 $program" || kill "$program" 2>/dev/null || true
cmp -s "$work/expected.ini" "$app/r30rmtpad.ini" || fail "the settings saved at the session end differ"
echo "e2e.sh: ending the Windows session saved r30rmtpad.ini"

# ---- The installer, silently; the installed program starts ----
nsi="$build/_CPack_Packages/win64/NSIS/project.nsi"
grep -q 'MUI_FINISHPAGE_RUN ' "$nsi" || fail "the installer's finish page offers no run"
grep -q 'vqr30-panel-licence.txt' "$nsi" || fail "the installer's licence page shows another text"
"$run" "$root/$setup" /S </dev/null >/dev/null 2>&1 || fail "the installer failed"
installed="$prefix/drive_c/Program Files/VQ-R30 Control Panel"
[ -f "$installed/vqr30-panel.exe" ] || fail "the installer did not install vqr30-panel.exe"
[ -f "$installed/Uninstall.exe" ] || fail "the installer left no uninstaller"
grep -q 'GPL-3.0-or-later' "$installed/licenses/vqr30-panel.txt" || fail "the installed licence names no GPL-3.0-or-later"
licences_of_web_panel "$installed" || fail "the installer did not install the licences of Boost and libqrencode"
find "$prefix/drive_c" -path '*Start Menu*' -name 'VQ-R30 Control Panel.lnk' | grep -q . ||
    fail "the installer made no Start-menu entry"
"$run" "$installed/vqr30-panel.exe" --version >"$work/version.txt" 2>&1 || fail "the installed program does not start"
grep -q "$version" "$work/version.txt" || fail "the installed program said: $(cat "$work/version.txt")"
echo "e2e.sh: installed silently; the installed program says $(head -n 1 "$work/version.txt")"
"$run" "$installed/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || true
echo "e2e.sh: done"
