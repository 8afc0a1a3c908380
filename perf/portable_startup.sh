#!/usr/bin/env bash
# Start-up of the folder against the normal build, side by side in one run: the time from the
# start of the process to its main window being mapped on an X display (Xvfb, no window
# manager), RUNS runs each (default 9) taken in turns, median and spread. The first run of
# each is left out, so both read their libraries from the page cache. A benchmark, not a test.
# Environment: WM_BIN (the normal build), WM_PORTABLE_TAR (the folder's archive, scripts/portable).
# Prints "portable_startup <who> median_ms=N min_ms=N max_ms=N".
set -euo pipefail
: "${WM_BIN:?WM_BIN must name the normal build}" "${WM_PORTABLE_TAR:?WM_PORTABLE_TAR must name the archive of the folder}"
RUNS=${RUNS:-9}
export LC_ALL=C.UTF-8
TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-perf-portable.XXXXXX")
# The program counts a folder under $TMPDIR (else /tmp) as an archive unpacked there.
export TMPDIR=$TMP/tmp
mkdir -p "$TMPDIR"
XVFB=""
cleanup() {
    [ -z "$XVFB" ] || kill "$XVFB" 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT

mkdir -p "$TMP/normal" "$TMP/folder" "$TMP/home" "$TMP/run"
chmod 700 "$TMP/run"
cp "$WM_BIN" "$TMP/normal/wMorvane"
tar -xzf "$WM_PORTABLE_TAR" -C "$TMP/folder"
FOLDER_BIN=$(echo "$TMP"/folder/*/wMorvane)
export HOME=$TMP/home XDG_RUNTIME_DIR=$TMP/run XDG_CONFIG_HOME=$TMP/home/.config XDG_CACHE_HOME=$TMP/home/.cache
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_PLUGIN_PATH DBUS_SESSION_BUS_ADDRESS
export QT_ACCESSIBILITY=0 NO_AT_BRIDGE=1

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$TMP/displayfd" >/dev/null 2>&1 &
XVFB=$!
for _ in $(seq 100); do grep -q '^[0-9]' "$TMP/displayfd" 2>/dev/null && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$TMP/displayfd")"

CAPTION_RE='^Morvane \(буксировка\) - Tavrena$'
# once BIN: milliseconds from the start to the mapped main window; the program is then closed.
once() {
    local t0 t1 pid
    t0=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "$CAPTION_RE" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window was mapped" >&2; exit 1; }
    done
    t1=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid" || true
    echo $(((t1 - t0) / 1000000))
}

once "$TMP/normal/wMorvane" >/dev/null
once "$FOLDER_BIN" >/dev/null
normal=() folder=()
for ((i = 0; i < RUNS; i++)); do
    normal+=("$(once "$TMP/normal/wMorvane")")
    folder+=("$(once "$FOLDER_BIN")")
done
report() {
    local who=$1
    shift
    local sorted
    sorted=$(printf '%s\n' "$@" | sort -n)
    echo "portable_startup $who median_ms=$(sed -n "$((($# + 1) / 2))p" <<<"$sorted") min_ms=$(head -1 <<<"$sorted") max_ms=$(tail -1 <<<"$sorted") runs=$#"
}
report normal "${normal[@]}"
report folder "${folder[@]}"
