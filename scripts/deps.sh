#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a build needs. Quiet and quick when everything is there.
#   scripts/deps.sh          what building and running the program need (./run.sh)
#   scripts/deps.sh test     that, and the test, benchmark and packaging tools (./test.sh)
#   scripts/deps.sh windows  that, and the Windows cross-build: mingw-w64, Wine, NSIS
set -e
PKGS="cmake ninja-build g++ pkg-config
libboost-dev qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
fonts-noto-cjk fonts-dejavu-core libqrencode-dev"
case "${1:-run}" in
    run) ;;
    test) PKGS="$PKGS
libgtest-dev libgmock-dev libbenchmark-dev
clang-14 clang-format-14 libclang-rt-14-dev
libhamlib-utils ser2net locales
xvfb xauth xdotool x11-utils libx11-dev libxtst-dev imagemagick
desktop-file-utils appstream dpkg-dev file lintian" ;;
    windows) PKGS="$PKGS
g++-mingw-w64-x86-64-posix wine wine64 nsis googletest dpkg-dev perl zip
xvfb xauth xdotool x11-utils imagemagick fonts-noto-cjk" ;;
    *) echo "usage: $0 [run|test|windows]" >&2; exit 2 ;;
esac
[ -n "$VQ_EXTRA_PKGS" ] && PKGS="$PKGS $VQ_EXTRA_PKGS"

missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
