#!/bin/sh
# Regenerates src/platform/cp437_font.cpp from the VGA console font default8x16 of Debian's console-data
# package (downloaded with apt-get into a temporary folder, not installed). Needs python3 and dpkg-deb.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download console-data >/dev/null 2>&1
deb=$(ls console-data_*.deb)
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" root
python3 "$here/psf_to_cp437.py" "$repo/src/platform/cp437_font.cpp" \
    root/usr/share/consolefonts/default8x16.psf.gz \
    --source "Debian package console-data $version, /usr/share/consolefonts/default8x16.psf.gz" \
    --licence "GPL-2 (console-data's copyright: its fonts come from the kbd package, GPL version 2)."
echo "wrote $repo/src/platform/cp437_font.cpp from console-data $version"
