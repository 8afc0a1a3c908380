#!/usr/bin/env bash
# Makes the Wine prefix that the Windows tests of a build run in: a new prefix, quiet, without the
# Mono and Gecko installers, with Tahoma (Wine's own, from fonts-wine) where Windows keeps it, so
# that windows draw their Russian captions in the face a player's Windows has.
set -euo pipefail
prefix=${1:?usage: prefix.sh PREFIX}
command -v wine >/dev/null || { echo "FAIL: wine is not installed (scripts/deps windows installs it)" >&2; exit 1; }
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=,winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$prefix/.wm-ready" ]; then
    rm -rf "$prefix"
    wine wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot could not make $prefix" >&2; exit 1; }
    wineserver -w
    fonts=$prefix/drive_c/windows/Fonts
    mkdir -p "$fonts"
    for f in tahoma.ttf tahomabd.ttf; do
        [ -f /usr/share/wine/fonts/$f ] || { echo "FAIL: /usr/share/wine/fonts/$f is missing (fonts-wine)" >&2; exit 1; }
        cp /usr/share/wine/fonts/$f "$fonts/"
    done
    touch "$prefix/.wm-ready"
fi
echo "Wine prefix ready: $prefix ($(wine --version))"
