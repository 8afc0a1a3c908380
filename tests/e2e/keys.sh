#!/usr/bin/env bash
# The row commands from the keyboard, in the grid: F5 adds a numbered row, typing edits a cell and
# Enter commits it, F3 clears the current row, F8 deletes the last row, Ctrl+F8 clears the whole
# table after a confirmation (Esc cancels, Enter confirms). Shortcuts do nothing outside the grid.
source "$(dirname "$0")/lib.sh"

start_display

note "run 1: add, edit, clear a row, delete the last row, cancel the clear-all"
start_app
wait_first_tick
key F5                      # row 2
type_text 'Alpha'           # into the current cell, row 1 NameShip
key Return
key Down
type_text 'Beta'
key Return
key Right
type_text '7'
key Return
key Up
key F3                      # clears row 1: only its number stays
key F5 F5                   # rows 3 and 4
key F8                      # row 4 goes
key F8 F8 F8                # down to row 1; a lone data row is never deleted
key F5 F5                   # rows 2 and 3 again, empty
key ctrl+F8
dlg=$(wait_dialog)
text=$(dialog_text "$dlg")
[ "$text" = 'Вы желаете удалисть ВСЕ из таблицы ?' ] || fail "the confirmation asks \"$text\""
key Escape
wait_no_dialog
sleep 0.3
close_app
expect_table "$CAPTIONS" "$(filled_row 1)" "$(filled_row 2)" "$(filled_row 3)"

note "run 2: the same keys, with the edits kept this time; F5 also works while a cell is edited"
start_app
wait_first_tick
type_text 'Alpha'
key F5                      # row 4, the editor still open
key Return
key Down
type_text 'Beta'
key Return
key Right
type_text '7'
key Return
key F5                      # row 5
key F8                      # and gone again
close_app
expect_table "$CAPTIONS" '1|Alpha|0|0|0|0|0|-' '2|Beta|7|0|0|0|0|-' "$(filled_row 3)" "$(filled_row 4)"

note "run 3: clear-all confirmed; a row added afterwards starts empty"
start_app
wait_first_tick
key ctrl+F8
dlg=$(wait_dialog)
key Return
wait_no_dialog
key F5
close_app
expect_table "$CAPTIONS" "$(filled_row 1)" "$(filled_row 2)"

note "run 4: F5 outside the grid does nothing; the grid keeps or takes back the focus"
start_app
wait_first_tick
# Backwards from the grid: watchDelay, watchBox, metaTowBox, metaTowField.
key shift+Tab shift+Tab shift+Tab shift+Tab
key F5 F8
client_size
click_client $((WIDTH / 3)) $((HEIGHT / 2))
key F5                      # row 3
key Tab                     # on to the speed field, which hands the focus back
key F5                      # row 4
# A click into the speed field (72, 2 in the bar above the bottom bar, 137 x 21) leaves the focus in the grid.
click_client 150 $((HEIGHT - 26 - 20))
key F5                      # row 5
close_app
expect_table "$CAPTIONS" "$(filled_row 1)" "$(filled_row 2)" "$(filled_row 3)" "$(filled_row 4)" "$(filled_row 5)"
note "row commands from the keyboard work"
