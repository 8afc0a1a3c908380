#!/usr/bin/env bash
# The paste command (Shift+F5 in the grid) on text that another program put on the X clipboard:
# an empty clipboard and text that is not the viewer's table are refused with a message box and
# add nothing; the viewer's group lines become rows (cp1251 in the files) and the clipboard is
# emptied.
source "$(dirname "$0")/lib.sh"

start_display
start_app
wait_first_tick

note "nothing on the clipboard"
expect_clipboard_empty
key shift+F5
expect_message 'Пусто в Clipboard ...'

note "plain words are refused, and taken off the clipboard all the same"
offer_clipboard 'просто слова, не таблица'
key shift+F5
expect_message 'Незнакомые данные !!!'
wait_clipboard_taken
expect_clipboard_empty

note "the viewer's group lines"
offer_clipboard "$(crlf "$VIEWER_HEADER" \
    '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx' \
    '4 2 Scout 10 1 0 20 in_space Rx' \
    '     2 Scout 10 0 0 0 IN_SPACE Rx' \
    '7	3	Крейсер-М	50	2	10	8	Флот1	LAUNCHED	Таврена' \
    'Total 7')"
sleep 0.5
clip_running || fail "the clipboard was taken although the watch is off"
key shift+F5
wait_clipboard_taken
expect_clipboard_empty
no_other_window || fail "a message box came up for valid group lines"

close_app
expect_table "$CAPTIONS" \
    "$(filled_row 1)" \
    '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '3|Scout|2|10.000|10.000|1|20|Rx Grp=4  [in_space]  Fleet=-' \
    '4|Scout|2|10.000|0.000|0|0|Rx Grp=-1  [IN_SPACE]  Fleet=-' \
    '5|Крейсер-М|3|60.000|12.000|2|8|Таврена Grp=7  [LAUNCHED]  Fleet=Флот1' \
    "$(filled_row 6)"

note "after a calculation: the summary row becomes an empty numbered row, also for a header alone"
rm -f "$APPDIR"/*.col "$APPDIR/wMorvane.ini"
put_table "$APPDIR" "$CAPTIONS" '1|Corvette|2|10|5|2|20.000|-' 'RES|-|2|20.000|10.000|-|20.000|-'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=20.000'
start_app
wait_first_tick
offer_clipboard "$(crlf "$VIEWER_HEADER")"
key shift+F5
wait_clipboard_taken
offer_clipboard "$(crlf 'grp # name weight drv q cspeed fleet state race' '4 2 Scout 10 1 0 20 in_space Rx')"
key shift+F5
wait_clipboard_taken
no_other_window || fail "a message box came up"
close_app
expect_table "$CAPTIONS" '1|Corvette|2|10|5|2|20.000|-' "$(filled_row 2)" \
    '3|Scout|2|10.000|10.000|1|20|Rx Grp=4  [in_space]  Fleet=-'
note "the paste fills rows from the viewer's lines"
