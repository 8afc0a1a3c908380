#!/usr/bin/env bash
# A long paste lets the window work between its lines. A second copy that arrives meanwhile, with
# Shift+F5 pressed while the first paste still runs, must not mix its rows into the first: every
# row of the first copy, in order, then the second copy's, each exactly once.
source "$(dirname "$0")/lib.sh"

start_display
# The window repaints after every line of the paste, as slowly as it may: the second copy is then
# sure to arrive while the first paste still runs.
export WM_PERF_PASTE_EVERY_LINE=1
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
wait_clipboard_taken 30
no_other_window || fail "a message box came up"
want+=("$((LONG + 2))|B901|2|10.000|10.000|1|20|Rx Grp=901  [IN_SPACE]  Fleet=F2"
       "$((LONG + 3))|B902|2|10.000|10.000|1|20|Rx Grp=902  [IN_SPACE]  Fleet=F2")

# Both pastes are over once the row count stops growing; the close then saves the table.
sleep 1
close_app
expect_table "${want[@]}"
note "a paste started during a paste does not mix the rows"
