#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one test program under Wine in a copy of the build's
# prefix (made by the test windows_prefix; see prefix.sh --copy)
# with a Wine server and an X display of its own, so that tests run side by side and none sees
# another's clipboard or desktop process. Arguments that name existing Unix paths are handed on as
# Windows paths (drive Z:).
set -uo pipefail
prefix=${WM_WINEPREFIX:?WM_WINEPREFIX must name the Wine prefix of the build}
[ -f "$prefix/.wm-ready" ] || { echo "FAIL: the Wine prefix $prefix was not made (test windows_prefix)" >&2; exit 1; }
command -v wine >/dev/null || { echo "FAIL: wine is not installed (scripts/deps windows installs it)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is not installed" >&2; exit 1; }
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES='mscoree,mshtml=,winemenubuilder.exe=d'
# Wine hands a program no QT_* variable of ours; it passes WINEQT_X on as QT_X.
[ -n "${QT_QPA_PLATFORM:-}" ] && export WINEQT_QPA_PLATFORM=$QT_QPA_PLATFORM
unset WAYLAND_DISPLAY

tmp=$(mktemp -d "${TMPDIR:-/tmp}/wm-wine.XXXXXX")
bash "$(dirname "$0")/prefix.sh" --copy "$prefix" "$tmp/prefix"
export WINEPREFIX=$tmp/prefix
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/displayfd" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 200); do grep -q '^[0-9]' "$tmp/displayfd" 2>/dev/null && break; sleep 0.05; done
grep -q '^[0-9]' "$tmp/displayfd" || { echo "FAIL: Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -1 "$tmp/displayfd")"

args=()
for a in "$@"; do
    if [[ $a == /* ]] && [ -e "$a" ]; then a="Z:${a//\//\\}"; fi
    args+=("$a")
done
wine "${args[@]}"
rc=$?
# Once a program's last thread has ended, Wine's server gives its process one second to go and then
# kills it: on a loaded machine the test's own status is then lost. Run it once more.
if [ $rc -eq 137 ]; then
    echo "-- Wine's server killed the ended test program; its status is lost, so it runs again" >&2
    wine "${args[@]}"
    rc=$?
fi
exit $rc
