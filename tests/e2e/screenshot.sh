#!/usr/bin/env bash
# Takes a picture of the main window with a small table, for the README (E2E_SHOT names the file).
source "$(dirname "$0")/lib.sh"
: "${E2E_SHOT:?E2E_SHOT must name the picture to write}"

start_display
put_table "$APPDIR" "$CAPTIONS" \
    '1|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '2|Scout|2|10.000|10.000|1|20|Rx Grp=4  [IN_SPACE]  Fleet=-' \
    '3|Крейсер-М|3|60.000|12.000|2|8|Таврена Grp=7  [LAUNCHED]  Fleet=Флот1'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=4'
start_app
wait_first_tick
click_calc
wait_until 5 grep -q RES "$APPDIR/~0.col" || fail "the calculation did not run"
xdotool mousemove 0 0
sleep 0.3
rm -f "$E2E_SHOT"
import -window "$WID" -frame "$E2E_SHOT" || fail "import could not take the picture"
[ -s "$E2E_SHOT" ] || fail "no picture written"
close_app
note "picture: $E2E_SHOT"
