#!/usr/bin/env bash
# A long paste through the real X clipboard: xclip offers LINES group lines, Shift+F5 in the grid
# pastes them. Measures the time from the key press until the last row is in (the program's own
# timing line, WM_PERF_LOG), the longest gap between its event-loop turns (a 1 ms probe timer
# inside the program) and, from outside, the longest wait for an answer to the window manager's
# ping while the paste runs (perf_ping_probe).
# Environment: WM_BIN, PERF_BIN (folder of perf_ping_probe), LINES (default 10000),
#              PASTE_MODE=frame (default) or every-line (the per-line repaint floor).
# Prints one line: "paste <mode> lines=N total_ms=T paste_ms=P yields=Y max_gap_ms=G max_ping_ms=M pings=K"
source "$(dirname "$0")/../tests/e2e/lib.sh"

LINES=${LINES:-10000}
MODE=${PASTE_MODE:-frame}
export WM_PERF_LOG=1
[ "$MODE" = every-line ] && export WM_PERF_PASTE_EVERY_LINE=1

start_display
start_app
wait_first_tick

lines=("$VIEWER_HEADER")
for ((n = 1; n <= LINES; n++)); do
    lines+=("$n 5 Крейсер$n 99.5 2.5 0.5 12.5 F$((n % 7)) IN_ORBIT Rx")
done
offer_clipboard "$(crlf "${lines[@]}")"

"$PERF_BIN/perf_ping_probe" "$WID" 300 >"$E2E_TMP/pings" 2>/dev/null &
PROBE=$!
track "$PROBE"
sleep 0.3

start_ms=$(date +%s%3N)
key shift+F5
wait_until 300 grep -q '^wm-perf paste:' "$E2E_TMP/app.log" || fail "the paste did not end within 300 s"
sleep 0.2
kill "$PROBE" 2>/dev/null || true
wait "$PROBE" 2>/dev/null || true

line=$(grep '^wm-perf paste:' "$E2E_TMP/app.log" | tail -1)
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$line"; }
rows=$(field rows)
[ "$rows" -eq $((LINES + 1)) ] || fail "the table has $rows rows, expected $((LINES + 1))"
end_ms=$(field end_epoch_ms)
read -r max_ping pings < <(awk -v a="$start_ms" -v b="$end_ms" '$1 >= a && $1 <= b { n++; if ($2 > m) m = $2 } END { printf "%.1f %d\n", m, n }' "$E2E_TMP/pings")
echo "paste $MODE lines=$LINES total_ms=$((end_ms - start_ms)) paste_ms=$(field ms) read_ms=$(field read_ms) yields=$(field yields)" \
     "max_gap_ms=$(field max_gap_ms) max_ping_ms=$max_ping pings=$pings"
close_app
