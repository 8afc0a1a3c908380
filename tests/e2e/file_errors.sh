#!/usr/bin/env bash
# Column files that cannot be read or written: at start an error box names the file, the columns
# before it are loaded and the window opens all the same, and a second box says that the table's
# files stay as they are; that close writes none of them. A column file that cannot be replaced at
# close: an error box names the file and the window stays open, and a later close saves
# everything. No stray file is left behind.
source "$(dirname "$0")/lib.sh"

start_display

note "a column file that cannot be read at start"
put_table "$APPDIR" "$CAPTIONS" '1|Corvette|2|10|5|2||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2'
rm "$APPDIR/~3.col"
mkdir "$APPDIR/~3.col"
mkdir "$E2E_TMP/before"
cp "$APPDIR"/~[0-24-7].col "$APPDIR/wMorvane.ini" "$E2E_TMP/before/"
launch_app
# The window is being made when the load fails: the boxes come before it.
expect_error_naming '~3.col'
expect_error_naming '~3.col'  # the table's files stay as they are
find_main_window
rmdir "$APPDIR/~3.col"
# The close writes nothing of a table that was not read whole, says so, and ends the program.
wmctrl -i -c "$WID"
expect_error_naming '~3.col'
wait_until 20 app_not_running || fail "the program did not end after its close"
for f in "$E2E_TMP/before"/*; do
    cmp -s "$f" "$APPDIR/$(basename "$f")" || fail "$(basename "$f") was written after a load that failed"
done
[ ! -e "$APPDIR/~3.col" ] || fail "~3.col was written after a load that failed"

note "a column file that cannot be replaced at close"
start_app
wait_first_tick
rm "$APPDIR/~5.col"
mkdir "$APPDIR/~5.col"
wmctrl -i -c "$WID"
expect_error_naming '~5.col'
sleep 0.3
app_running || fail "the program ended although its save failed"
[ "$(window_title "$WID")" = "$CAPTION" ] || fail "the window is gone although its save failed"
rmdir "$APPDIR/~5.col"
close_app
# Column 3 had no file at this start, so it kept the set-up.
expect_table "$CAPTIONS" '1|Corvette|2|0|5|2|0|-'
expect_files_exactly "$PROGRAM_FILE" wMorvane.ini "${COLUMN_FILES[@]}"
note "file errors are reported and nothing is lost"
