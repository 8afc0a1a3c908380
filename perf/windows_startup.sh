#!/usr/bin/env bash
# Start-up of the Windows program under Wine against the floor: a bare static Qt window with a
# table view (perf_floor_window.exe), built the same way. Time from the start of the process to
# its window being shown (seen by xdotool, polled every 10 ms), on Xvfb with openbox and a running Wine,
# the two started in turn, RUNS times each; medians and their ratio.
# Environment: WM_EXE (build-win64/wMorvane.exe), FLOOR_EXE (build-win64/perf_floor_window.exe),
#              RUNS (default 9). Needs a Wine prefix: WINEPREFIX (default: a new one, made here).
set -euo pipefail
: "${WM_EXE:?}" "${FLOOR_EXE:?}"
RUNS=${RUNS:-9}
TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-perf-winstart.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wineserver -k 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=,winemenubuilder.exe=d' LC_ALL=C.UTF-8
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$TMP/wine
    bash "$(dirname "$0")/../tests/windows/prefix.sh" "$WINEPREFIX" >/dev/null
fi
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$TMP/displayfd" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^[0-9]' "$TMP/displayfd" && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$TMP/displayfd")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1
mkdir -p "$TMP/app" "$TMP/floor"
cp "$WM_EXE" "$TMP/app/wMorvane.exe"
cp "$FLOOR_EXE" "$TMP/floor/floor.exe"
# Wine's own start (wineserver, the desktop process) is the same for both: done once before.
wineserver -p 600
wine cmd /c exit >/dev/null 2>&1

one() {
    local exe=$1 t0 t1 pid wid
    t0=$(date +%s%N)
    (cd "$TMP" && exec wine "$exe") >/dev/null 2>&1 &
    pid=$!
    # Polled every 10 ms: xdotool's own --sync looks only twice a second.
    wid=
    for _ in $(seq 6000); do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sed -n 1p) || true
        [ -n "$wid" ] && break
        sleep 0.01
    done
    t1=$(date +%s%N)
    [ -n "$wid" ] || { echo "FAIL: no window from $exe" >&2; exit 1; }
    wmctrl -i -c "$wid" 2>/dev/null || true
    for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(((t1 - t0) / 1000000))
}
median() { sort -n | sed -n "$(((RUNS + 1) / 2))p"; }
: >"$TMP/program" && : >"$TMP/floor.ms"
for ((i = 0; i < RUNS; i++)); do
    one "$TMP/app/wMorvane.exe" >>"$TMP/program"
    one "$TMP/floor/floor.exe" >>"$TMP/floor.ms"
done
p=$(median <"$TMP/program")
f=$(median <"$TMP/floor.ms")
echo "windows startup program ms: $(tr '\n' ' ' <"$TMP/program")"
echo "windows startup floor ms:   $(tr '\n' ' ' <"$TMP/floor.ms")"
awk -v p="$p" -v f="$f" 'BEGIN { printf "windows startup median program=%d ms floor=%d ms ratio=%.2f\n", p, f, p / f }'
