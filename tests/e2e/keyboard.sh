#!/usr/bin/env bash
# The whole job from the keyboard alone, no mouse: type a fleet into the table, F9 calculates and
# writes the files, F1 opens the about box and Enter closes it; inside the box F9 and F1 do
# nothing; Shift+F10 opens the table's menu, whose last item clears the table after asking.
source "$(dirname "$0")/lib.sh"

start_display
start_app
wait_first_tick

note "a fleet typed in, F9"
type_row 'Cruiser' '5' '100' '25' '2.5'
key F5 Down
type_row 'Scout' '2' '10' '10' '1'
key F9
wait_until 5 grep -q RES "$APPDIR/~0.col" || fail "F9 did not calculate"
expect_table "$CAPTIONS" '1|Cruiser|5|100|25|2.5|12.500|-' '2|Scout|2|10|10|1|20.000|-' 'RES|-|7|520.000|145.000|-|12.788|-'
[ "$(ini_value RESULT SpeedFleet)" = 12.788 ] || fail "the settings file holds the speed \"$(ini_value RESULT SpeedFleet)\""

note "F1 opens the about box; F9 and F1 inside it do nothing; Enter closes it"
rm -f "$APPDIR"/~*.col
key F1
box=$(wait_dialog)
[ "$(window_title "$box")" = About ] || fail "F1 opened \"$(window_title "$box")\""
key F9 F1
sleep 0.5
[ "$(dialog_windows | wc -l)" -eq 1 ] || fail "F1 inside the about box opened another window"
[ ! -e "$APPDIR/~0.col" ] || fail "F9 calculated behind the about box"
key Return
wait_no_dialog

note "Shift+F10: the table's menu at the current cell; Ctrl+F8's item asks, Enter clears"
key shift+F10
wait_popup
key Up Return  # the last item, "Очистить ВСЮ таблицу"
dlg=$(wait_dialog)
[ "$(dialog_text "$dlg")" = 'Вы желаете удалисть ВСЕ из таблицы ?' ] || fail "the menu's last item did not ask"
key Return
wait_no_dialog
close_app
expect_table "$CAPTIONS" "$(filled_row 1)"
note "every command is reached from the keyboard"
