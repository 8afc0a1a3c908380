#!/usr/bin/env bash
# First start in an empty folder: the window shows its caption; closing it writes the settings
# file and the eight column files beside the program, with the one blank row filled, and nothing else.
source "$(dirname "$0")/lib.sh"

start_display
start_app
wait_first_tick
close_app

expect_files_exactly "$PROGRAM_FILE" wMorvane.ini "${COLUMN_FILES[@]}"
[ -z "$(ls -A "$RUNDIR")" ] || fail "the program wrote into its working folder: $(ls -A "$RUNDIR")"
# A folder it can write: nothing goes to the per-user data folder either.
[ -z "$(ls -A "$USER_DATA" 2>/dev/null)" ] || fail "the program wrote into $USER_DATA: $(ls -A "$USER_DATA")"

expect_table "$CAPTIONS" "$(filled_row 1)"
mapfile -t common < <(common_lines)
expect_ini_bytes '[RESULT]' 'RowCount=2' 'SpeedFleet=0.00' '' "${common[@]}"
note "start and close in an empty folder work"
