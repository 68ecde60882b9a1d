#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes Debian's sources of one package fetchable with apt-get source: adds a deb-src entry
# beside the configured ones when there is none yet.
#   scripts/windows/deb-src.sh <package>=<version>
set -e
apt-get source --print-uris "$1" >/dev/null 2>&1 && exit 0
[ "$(id -u)" -eq 0 ] && SUDO="" || SUDO="sudo"
list=/etc/apt/sources.list.d/vqr30-panel-deb-src.sources
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$list" >/dev/null
else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee "$list" >/dev/null
fi
$SUDO apt-get update -qq
