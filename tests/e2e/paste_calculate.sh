#!/usr/bin/env bash
# F9 pressed again and again while a long paste still runs: the calculation waits for no line and
# writes into none. The table ends with the group it had, then every pasted group once, in order,
# with no empty row and no summary row between them; the summary row comes only from an F9 after
# the paste, last.
source "$(dirname "$0")/lib.sh"

start_display
put_table "$APPDIR" "$CAPTIONS" '1|Z0|1|10.000|10.000|1|20|first'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2'
# The window repaints after every line of the paste, as slowly as it may: the keys are sure to come
# while the paste runs.
export WM_PERF_PASTE_EVERY_LINE=1
# Each paste writes its end to the log ("wm-perf paste: rows=N ... end_epoch_ms=T").
export WM_PERF_LOG=1
start_app
wait_first_tick

LONG=600
lines=("$VIEWER_HEADER")
want=("$CAPTIONS" '1|Z0|1|10.000|10.000|1|20|first')
for ((n = 1; n <= LONG; n++)); do
    lines+=("$n 1 A$n 10 1 0 20 F1 IN_ORBIT Rx")
    want+=("$((n + 1))|A$n|1|10.000|10.000|1|20|Rx Grp=$n  [IN_ORBIT]  Fleet=F1")
done
offer_clipboard "$(crlf "${lines[@]}")"
key shift+F5
wait_clipboard_taken 10   # the paste has read the long copy and adds its rows now
for ((i = 0; i < 5; i++)); do
    key F9
    sleep 0.2
done
pressed=$(date +%s%3N)   # the last key is in the program's queue by now

wait_until 60 grep -q "^wm-perf paste: rows=$((LONG + 1)) " "$E2E_TMP/app.log" ||
    fail "the paste did not end with $((LONG + 1)) rows: $(grep wm-perf "$E2E_TMP/app.log")"
no_other_window || fail "a message box came up"
# The case meant: the paste was still running when the last F9 came.
end=$(sed -n "s/^wm-perf paste: rows=.* end_epoch_ms=\([0-9]*\)$/\1/p" "$E2E_TMP/app.log" | tail -1)
[ -n "$end" ] || fail "no end of the paste in the program's log"
[ "$end" -gt "$pressed" ] || fail "the paste ended $((pressed - end)) ms before the last F9: nothing was tested"
note "the last F9 came $((end - pressed)) ms before the paste's end"
close_app
expect_table "${want[@]}"
note "F9 during a paste loses and overwrites no row"

# Once the paste is over, F9 calculates: one summary row, the last.
start_app
wait_first_tick
key F9
sleep 1
no_other_window || fail "a message box came up"
close_app
rows=$(iconv -f CP1251 -t UTF-8 "$APPDIR/~0.col" | tr -d '\r')
[ "$(printf '%s\n' "$rows" | grep -c '^RES$')" -eq 1 ] || fail "not one summary row: $(printf '%s\n' "$rows" | tail -3)"
[ "$(printf '%s\n' "$rows" | tail -1)" = RES ] || fail "the summary row is not the last"
[ "$(printf '%s\n' "$rows" | wc -l)" -eq $((LONG + 3)) ] || fail "rows were lost or added by the calculation"
note "F9 after the paste adds one summary row, the last"
