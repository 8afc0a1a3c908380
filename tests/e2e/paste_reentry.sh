#!/usr/bin/env bash
# A long paste lets the window work between its lines. A second copy that arrives meanwhile, with
# Shift+F5 pressed while the first paste still runs, must not mix its rows into the first: every
# row of the first copy, in order, then the second copy's, each exactly once.
source "$(dirname "$0")/lib.sh"

start_display
# The window repaints after every line of the paste, as slowly as it may: the second copy is then
# sure to arrive while the first paste still runs.
export WM_PERF_PASTE_EVERY_LINE=1
# Each paste writes its end to the log ("wm-perf paste: rows=N ... end_epoch_ms=T").
export WM_PERF_LOG=1
start_app
wait_first_tick
click_watch
sleep 0.3

LONG=600           # a few seconds with a repaint after every line
lines=("$VIEWER_HEADER")
want=("$CAPTIONS" "$(filled_row 1)")
for ((n = 1; n <= LONG; n++)); do
    lines+=("$n 1 A$n 10 1 0 20 F1 IN_ORBIT Rx")
    want+=("$((n + 1))|A$n|1|10.000|10.000|1|20|Rx Grp=$n  [IN_ORBIT]  Fleet=F1")
done
offer_clipboard "$(crlf "${lines[@]}")"
wait_clipboard_taken 5          # the watch has read the long copy and is pasting it now

offer_clipboard "$(crlf "$VIEWER_HEADER" '901 2 B901 10 1 0 20 F2 IN_SPACE Rx' '902 2 B902 10 1 0 20 F2 IN_SPACE Rx')"
key shift+F5
pressed=$(date +%s%3N)   # the key is in the program's queue by now
wait_clipboard_taken 30
no_other_window || fail "a message box came up"
want+=("$((LONG + 2))|B901|2|10.000|10.000|1|20|Rx Grp=901  [IN_SPACE]  Fleet=F2"
       "$((LONG + 3))|B902|2|10.000|10.000|1|20|Rx Grp=902  [IN_SPACE]  Fleet=F2")

# Both pastes are over once the second has written its end; the close then saves the table.
wait_until 30 grep -q "^wm-perf paste: rows=$((LONG + 3)) " "$E2E_TMP/app.log" || fail "the second paste did not end"
close_app
expect_table "${want[@]}"
# The case meant: the first paste was still running when Shift+F5 came.
first_end=$(sed -n "s/^wm-perf paste: rows=$((LONG + 1)) .* end_epoch_ms=\([0-9]*\)$/\1/p" "$E2E_TMP/app.log" | sed -n 1p)
[ -n "$first_end" ] || fail "no end of the first paste in the program's log: $(grep wm-perf "$E2E_TMP/app.log")"
[ "$first_end" -gt "$pressed" ] ||
    fail "the first paste ended $((pressed - first_end)) ms before Shift+F5 came: nothing was tested"
note "Shift+F5 came $((first_end - pressed)) ms before the first paste's end"
note "a paste started during a paste does not mix the rows"
