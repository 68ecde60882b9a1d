#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# What a user installs, and where the installed program keeps its settings.
#   install-test.sh <case> <source dir> <build dir> <vq-close-window>
# Cases:
#   files       cmake --install puts exactly installed-files.txt under the prefix
#   validate    the desktop entry and the AppStream metainfo pass their validators; the
#               metainfo names the licence
#   installed   the installed program, started and closed with a fresh HOME and no XDG
#               variables, writes its 23-line settings file to ~/.config/vqr30-panel
#               and nothing beside its executable
#   tree        the build tree's program, started and closed the same way, writes its
#               settings file beside itself, as always
#   deb         cpack makes the .deb, whose files are exactly the installed files, whose
#               copyright names the licence, and lintian finds no error in it
set -eu
case_=$1 src=$2 build=$3 closer=$4
expected="$src/tests/install/installed-files.txt"
app_id=com.varimo.VQR30Panel

work=$(mktemp -d "${TMPDIR:-/tmp}/vq-install-test.XXXXXX")
xvfb=""
panel=""
restore=""
cleanup() {
    [ -n "$panel" ] && kill "$panel" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    [ -n "$restore" ] && mv -f "$restore" "$build/bin/r30rmtpad.ini"
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
    echo "install-test $case_: $*" >&2
    exit 1
}

install_into() {  # $1: prefix
    cmake --install "$build" --prefix "$1" >"$work/install.log" 2>&1 || {
        cat "$work/install.log" >&2
        fail "cmake --install failed"
    }
}

files_under() {  # $1: folder; every file and link under it, relative, sorted
    (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort
}

wait_for() {  # $1: tenths of a second; the rest: a command that succeeds when ready
    n=$1
    shift
    while ! "$@" >/dev/null 2>&1; do
        n=$((n - 1))
        [ "$n" -gt 0 ] || return 1
        sleep 0.1
    done
}

start_x() {  # a virtual screen of our own; DISPLAY is set for the rest of the script
    # shellcheck source=scripts/xvfb.sh
    . "$src/scripts/xvfb.sh"
    start_xvfb install-test "$work/xvfb.log" 1024x768x24
    xvfb=$XVFB_PID
}

# Starts $1 with HOME=$2 and no XDG variables, waits for its window, closes it the way a
# desktop does and waits for the program to end.
run_and_close() {
    mkdir -p "$2"
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
        HOME="$2" QT_QPA_PLATFORM=xcb "$1" >"$work/panel.log" 2>&1 &
    panel=$!
    wait_for 200 sh -c 'xdotool search --onlyvisible --name "^VQ-R30" | grep -q .' ||
        fail "the window did not open: $(cat "$work/panel.log")"
    for w in $(xdotool search --onlyvisible --name '^VQ-R30'); do
        "$closer" "$w" || fail "could not send the close message"
    done
    wait_for 200 sh -c "! kill -0 $panel" || fail "the program did not end after its window closed"
    status=0
    wait "$panel" || status=$?
    panel=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/panel.log")"
}

settings_file_ok() {  # $1: path of r30rmtpad.ini
    [ -f "$1" ] || fail "no settings file at $1"
    lines=$(wc -l <"$1")
    [ "$lines" -eq 23 ] || fail "$1 has $lines lines, not 23"
    head -n 1 "$1" | grep -q '^ComPort=' || fail "$1 does not start with ComPort="
}

case $case_ in
files)
    install_into "$work/prefix"
    files_under "$work/prefix" >"$work/installed.txt"
    diff -u "$expected" "$work/installed.txt" || fail "the installed files differ from $expected"
    for size in 48 128 256; do
        png="$work/prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size} px PNG: $(file "$png")"
    done
    ;;
validate)
    install_into "$work/prefix"
    desktop="$work/prefix/share/applications/$app_id.desktop"
    metainfo="$work/prefix/share/metainfo/$app_id.metainfo.xml"
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
    # One application id names the entry, its icon and the metainfo's component.
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $app_id.desktop"
    grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
        fail "the metainfo names no licence GPL-3.0-or-later"
    ;;
installed)
    install_into "$work/prefix"
    home="$work/home"
    mkdir -p "$home"
    help=$(env -u DISPLAY -u XDG_CONFIG_HOME HOME="$home" "$work/prefix/bin/vqr30-panel" --help) ||
        fail "--help of the installed program failed"
    echo "$help" | grep -qF "Settings folder: $home/.config/vqr30-panel" ||
        fail "--help of the installed program names another settings folder: $help"
    start_x
    run_and_close "$work/prefix/bin/vqr30-panel" "$home"
    settings_file_ok "$home/.config/vqr30-panel/r30rmtpad.ini"
    [ ! -e "$home/.config/vqr30-panel/vqr30-panel.lock" ] || fail "the lock stayed after the program ended"
    beside=$(ls -A "$work/prefix/bin" | tr '\n' ' ')
    [ "$beside" = "vqr30-panel vqr30-sim " ] || fail "new files beside the installed executable: $beside"
    files_under "$work/prefix" >"$work/installed.txt"
    diff -u "$expected" "$work/installed.txt" || fail "the program changed its installed files"
    ;;
tree)
    ini="$build/bin/r30rmtpad.ini"
    # A developer's own settings file is put back afterwards.
    if [ -e "$ini" ]; then
        restore="$work/r30rmtpad.ini.saved"
        mv "$ini" "$restore"
    fi
    start_x
    run_and_close "$build/bin/vqr30-panel" "$work/home"
    settings_file_ok "$ini"
    [ ! -e "$work/home/.config/vqr30-panel" ] || fail "the tree's program made a folder under ~/.config"
    [ -n "$restore" ] || rm -f "$ini"
    ;;
deb)
    (cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || {
        cat "$work/cpack.log" >&2
        fail "cpack -G DEB failed"
    }
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    arch=$(dpkg --print-architecture)
    deb="$work/deb/vqr30-panel_${version}_${arch}.deb"
    [ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/deb")"
    dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/deb.txt"
    diff -u "$expected" "$work/deb.txt" || fail "the package's files differ from the installed files"
    dpkg-deb --field "$deb" Section | grep -qx hamradio || fail "the package's section is not hamradio"
    dpkg-deb --field "$deb" Depends | grep -q 'fonts-noto-cjk' || fail "the package does not depend on fonts-noto-cjk"
    dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "shlibdeps found no Qt libraries"
    copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vqr30-panel/copyright)
    echo "$copyright" | grep -qx 'License: GPL-3.0-or-later' || fail "the package's copyright names no GPL-3.0-or-later"
    echo "$copyright" | grep -q '/usr/share/common-licenses/GPL-3' || fail "the package's copyright does not point to the GPL's text"
    if command -v lintian >/dev/null; then
        lintian --fail-on error "$deb" || fail "lintian finds errors in $deb"
    fi
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "install-test $case_: ok"
