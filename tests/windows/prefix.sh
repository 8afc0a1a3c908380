#!/usr/bin/env bash
# Makes the Wine prefix that the Windows tests of a build run in: a new prefix, quiet, without the
# Mono and Gecko installers, with Tahoma (Wine's own, from fonts-wine) where Windows keeps it, so
# that windows draw their Russian captions in the face a player's Windows has.
#   prefix.sh PREFIX            makes it (once)
#   prefix.sh --copy PREFIX TO  a copy for one test: the programs and libraries are hard links (700 MB
#                               of them), every other file a file of its own, because Wine rewrites
#                               its registry files in place.
set -euo pipefail
if [ "${1:-}" = --copy ]; then
    from=${2:?} to=${3:?}
    cp -al "$from" "$to"
    find "$to" -type f ! -iname '*.dll' ! -iname '*.exe' ! -iname '*.drv' ! -iname '*.sys' ! -iname '*.ttf' \
        ! -iname '*.acm' ! -iname '*.ocx' ! -iname '*.cpl' ! -iname '*.tlb' ! -iname '*.ax' ! -iname '*.ds' \
        -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
    exit 0
fi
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
