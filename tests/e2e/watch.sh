#!/usr/bin/env bash
# The automatic clipboard watch: switching it on empties the clipboard without pasting; group
# lines copied afterwards appear by themselves, each copy exactly once; text that is not the
# viewer's table is taken off the clipboard and refused with one message.
source "$(dirname "$0")/lib.sh"

start_display
start_app
wait_first_tick

note "text on the clipboard before the watch is switched on is dropped"
offer_clipboard "$(crlf "$VIEWER_HEADER" '9 9 Stale 1 1 0 1 F9 IN_ORBIT Rx')"
click_watch
wait_clipboard_taken 3
expect_clipboard_empty

note "a copy of group lines is pasted at the next polls"
offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')"
wait_clipboard_taken 3
expect_clipboard_empty

note "a second, different copy"
offer_clipboard "$(crlf "$VIEWER_HEADER" '7 3 Крейсер-М 50 2 10 8 Флот1 LAUNCHED Таврена')"
wait_clipboard_taken 3
expect_clipboard_empty
sleep 0.5   # several more polls: nothing is pasted again

note "plain words copied while the watch is on: one message, nothing added"
offer_clipboard 'hello world'
wait_clipboard_taken 3
d=$(wait_dialog 3)
text=$(dialog_text "$d")
[ "$text" = 'Незнакомые данные !!!' ] || fail "the message box says \"$text\""
key Return
wait_no_dialog
sleep 0.5
no_other_window || fail "the refused text was reported a second time"
expect_clipboard_empty

note "a copy offered only as text/plain;charset=utf-8, the MIME name of UTF-8 text"
offer_clipboard "$(crlf "$VIEWER_HEADER" '8 1 Scout 10 1 0 20 F8 IN_SPACE Rx')" 'text/plain;charset=utf-8'
wait_until 3 clip_gone ||
    fail "text offered only as text/plain;charset=utf-8 is not seen as text: it stays on the clipboard, nothing is pasted"
expect_clipboard_empty

close_app
expect_table "$CAPTIONS" \
    "$(filled_row 1)" \
    '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '3|Крейсер-М|3|60.000|12.000|2|8|Таврена Grp=7  [LAUNCHED]  Fleet=Флот1' \
    '4|Scout|1|10.000|10.000|1|20|Rx Grp=8  [IN_SPACE]  Fleet=F8'
note "the watch pastes each copy once"
