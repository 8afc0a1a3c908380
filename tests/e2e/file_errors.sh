#!/usr/bin/env bash
# Column files that cannot be read or written: at start an error box names the file, the columns
# before it are loaded and the window opens all the same; at close an error box names the file and
# the window stays open, and a later close saves everything. No stray file is left behind.
source "$(dirname "$0")/lib.sh"

start_display

note "a column file that cannot be read at start"
put_table "$APPDIR" "$CAPTIONS" '1|Corvette|2|10|5|2||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2'
rm "$APPDIR/~3.col"
mkdir "$APPDIR/~3.col"
launch_app
# The window is being made when the load fails: the box comes before it.
expect_error_naming '~3.col'
find_main_window
rmdir "$APPDIR/~3.col"
close_app
# Columns 0 to 2 came from the files; loading stopped at column 3, so 3 to 7 kept the set-up.
expect_table "$CAPTIONS" '1|Corvette|2|0|0|0|0|-'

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
expect_table "$CAPTIONS" '1|Corvette|2|0|0|0|0|-'
expect_files_exactly "$PROGRAM_FILE" wMorvane.ini "${COLUMN_FILES[@]}"
note "file errors are reported and nothing is lost"
