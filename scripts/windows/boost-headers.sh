#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the folder the Windows build takes Boost's headers from: one that holds only
# boost/, a link to Debian's own headers (Asio and Beast are header-only, so the cross
# compiler reads them as they are), in the cache beside Qt for Windows. Handing the cross
# compiler /usr/include itself would let the host's C library headers in.
#   scripts/windows/boost-headers.sh       prints the folder on its last line
#   VQ_BOOST_WINDOWS=<folder>              the folder (default below)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/deps.sh" windows

[ -f /usr/include/boost/version.hpp ] || { echo "no Boost headers in /usr/include/boost (libboost-dev)" >&2; exit 1; }
# BOOST_LIB_VERSION "1_74"
version=$(sed -n 's/^#define BOOST_LIB_VERSION "\([0-9_]*\)".*/\1/p' /usr/include/boost/version.hpp | tr _ .)
cache=${VQ_BOOST_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/vqr30-panel/boost-$version-headers}

# A folder named by hand is never emptied: one holding anything else is refused.
mkdir -p "$cache"
if [ -z "$(ls -A "$cache")" ]; then
    ln -s /usr/include/boost "$cache/boost"
elif [ "$(ls -A "$cache")" != boost ] || [ "$(readlink "$cache/boost")" != /usr/include/boost ]; then
    echo "$cache should hold only boost/, a link to /usr/include/boost: it holds $(ls -A "$cache" | tr '\n' ' ')" >&2
    exit 1
fi
echo "$cache"
