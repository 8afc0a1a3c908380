#!/usr/bin/env bash
# The planning page as a blind player hears it: Orca over the real AT-SPI bus, its speech written to
# a file (start_orca). Ctrl+Tab from the table must say the page, its fleet speed now and the speed
# without the row that holds the fleet back; Ctrl+Shift+Tab brings the table and its cell back.
source "$(dirname "$0")/lib.sh"

start_display
start_accessibility_bus
start_orca
# Speeds 20, 6 and 1000; metatechnology 3, on: fleet speed 25.831, without Cruiser 39.600.
put_table "$APPDIR" "$CAPTIONS" \
    '1|Frigate|2|10|5|2|20.000|-' \
    '2|Cruiser|1|20|4|1.5|6.000|-' \
    '3|Scout|0|1|10|5|1000.000|-' \
    'RES|-|3|40.000|14.000|-|13.000|-'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=5' 'SpeedFleet=13.000' 'MetaTow=3' 'YesMetaTow=1'
start_app
wait_first_tick

note "the window and its current cell when the program starts"
expect_heard 20 0 'Frigate'

note "Ctrl+Tab: the page, its fleet speed and the row that holds the fleet back"
n=$(spoken_lines)
key ctrl+Tab
expect_heard 15 "$n" 'План' 'скорость флота 25.831' 'Cruiser' '39.600'
note "heard: $(heard_from "$n" | tr '\n' ' ' | cut -c1-300)"

note "Ctrl+Shift+Tab: back to the table, its cell read again"
n=$(spoken_lines)
key ctrl+shift+Tab
wait_until 5 grid_has_focus || fail "Ctrl+Shift+Tab did not bring the table back"
expect_heard 10 "$n" 'Frigate'
note "heard: $(heard_from "$n" | tr '\n' ' ' | cut -c1-200)"

close_app
note "Orca reads the planning page"
