#!/usr/bin/env bash
# A paste of 120000 group lines (about 5 MB): more rows than the start-up allows a damaged
# RowCount. The window keeps answering during the paste; the table is saved at close and comes
# back whole at the next start.
source "$(dirname "$0")/common.sh"

ROWS=120000
start_display
start_app
wait_first_tick

text=$E2E_TMP/paste.txt
{
    printf '%s\r\n' "$VIEWER_HEADER"
    seq 1 $ROWS | awk '{ printf "%d 5 Cruiser%d 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n", $1, $1 }'
} >"$text"
offer_clipboard_file "$text"
start_probe 1
t0=$(date +%s%N)
key shift+F5
wait_clipboard_taken 60
probe_wait
figure "$ROWS group lines: reading the clipboard froze the window for $PROBE_MS ms"
start_probe 3
probe_wait
figure "$ROWS group lines: longest freeze while rows were added $PROBE_MS ms"
[ "$PROBE_MS" -le 1000 ] || fail "the window froze for $PROBE_MS ms during the paste"
wait_app_idle 300
figure "$ROWS group lines: pasted in $((($(date +%s%N) - t0) / 1000000)) ms"
close_app
# Caption row, the empty row 1, one row per line.
[ "$(lines_of "$APPDIR/~0.col")" -eq $((ROWS + 2)) ] || fail "$(lines_of "$APPDIR/~0.col") rows were saved"
[ "$(ini_value RESULT RowCount)" = $((ROWS + 2)) ] || fail "RowCount $(ini_value RESULT RowCount) was saved"
[ "$(tail -1 "$APPDIR/~1.col")" = "Cruiser$ROWS"$'\r' ] || fail "the last row is not the last line"

expect_reads_back "$ROWS rows"
figure "$ROWS rows: window after $START_MS ms"
note "a paste bigger than the row bound is saved and comes back whole"
