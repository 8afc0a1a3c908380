#!/usr/bin/env bash
# The about button: the box "About" opens, Esc leaves it open, Enter closes it. The watch's timer
# is stopped while the box is open (a copy arriving meanwhile waits) and runs again afterwards.
source "$(dirname "$0")/lib.sh"

start_display
start_app
wait_first_tick
click_watch
sleep 0.3

click_about
d=$(wait_dialog)
[ "$(window_title "$d")" = About ] || fail "the about box is captioned \"$(window_title "$d")\""

offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')"
key Escape
sleep 1
has_dialog || fail "Esc closed the about box"
clip_running || fail "the watch pasted while the about box was open"

key Return
wait_no_dialog
wait_clipboard_taken 3
expect_clipboard_empty

close_app
expect_table "$CAPTIONS" "$(filled_row 1)" \
    '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1'
note "the about box stops the watch while it is open"
