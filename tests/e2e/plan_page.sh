#!/usr/bin/env bash
# The planning page as a screen reader reads it over the real AT-SPI bus: the program opens on a
# seed table, Ctrl+Tab shows the page, and every figure of its two tables and its fleet speed is
# checked; a count typed on the first page changes them, with no key pressed on the page. Looking
# writes no file. Without the accessibility bus the test fails.
source "$(dirname "$0")/lib.sh"

ROWS_TABLE='Скорость флота без строки'
META_TABLE='Скорость флота по метатехнологии'

start_display
start_accessibility_bus
# Speeds 20, 6 and 1000 (a row of count 0 that still sets the upper bound); metatechnology 3, on.
put_table "$APPDIR" "$CAPTIONS" \
    '1|Frigate|2|10|5|2|20.000|-' \
    '2|Cruiser|1|20|4|1.5|6.000|-' \
    '3|Scout|0|1|10|5|1000.000|-' \
    'RES|-|3|40.000|14.000|-|13.000|-'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=5' 'SpeedFleet=13.000' 'MetaTow=3' 'YesMetaTow=1'
files_sum() { (cd "$APPDIR" && cat wMorvane.ini ./~*.col | md5sum); }
before=$(files_sum)
start_app
wait_first_tick

# rows_read TABLE ROWS: the cells of a table of the page, one "row|col|text" a line.
rows_read() {
    atspi cells "$2" "$1" 2>/dev/null | awk -F'\t' '$1 == "cell" { print $2 "|" $3 "|" $4 }'
}
# expect_rows TABLE ROWS LINES...: each line is one row's cells joined by "|".
expect_rows() {
    local table=$1 rows=$2
    shift 2
    local want got
    want=$(printf '%s\n' "$@")
    got=$(rows_read "$table" "$rows" | awk -F'|' '{ row = $1; col = $2; sub(/^[^|]*\|[^|]*\|/, "");
              line[row] = (col == 0 ? $0 : line[row] "|" $0); n = row > n ? row : n }
              END { for (r = 0; r <= n; r++) print line[r] }')
    [ "$got" = "$want" ] || fail "the table \"$table\" reads:"$'\n'"$got"$'\n'"not:"$'\n'"$want"
}
page_ready() { rows_read "$ROWS_TABLE" 1 | grep . >/dev/null; }
speed_label() { atspi tree | awk -F'\t' '$2 == "label" && index($3, "Скорость флота: ") == 1 { print $3 }'; }

note "Ctrl+Tab shows the page; a reader finds its tables"
key ctrl+Tab
wait_until 10 page_ready || fail "the page's table cannot be read: $(atspi tree | cut -f2,3 | tail -20)"
atspi tree | cut -f2,3 | grep -xF $'page tab\tПлан' >/dev/null || fail "no page tab named План"

note "every figure: the fleet speed now, without each row, and for each metatechnology value"
[ "$(speed_label)" = 'Скорость флота: 25.831' ] || fail "the page's fleet speed reads \"$(speed_label)\""
expect_rows "$ROWS_TABLE" 3 \
    '1|Frigate|2|20.000|11.964|-13.867|' \
    '2|Cruiser|1|6.000|39.600|+13.769|держит флот' \
    '3|Scout|0|1000.000|17.550|-8.281|'
# F(V) = 1000 (1 - (1 - 13/1000)^(V - 1)).
expect_rows "$META_TABLE" 10 \
    '1|0.000|' '2|13.000|' '3|25.831|текущее' '4|38.495|' '5|50.995|' \
    '6|63.332|' '7|75.509|' '8|87.527|' '9|99.389|' '10|111.097|'
[ "$(files_sum)" = "$before" ] || fail "looking at the page changed the files"

note "back on the first page, a count typed there changes the page's figures"
key ctrl+shift+Tab
wait_until 5 grid_has_focus || fail "Ctrl+Shift+Tab did not bring the table back"
key ctrl+Home Right
type_text 5
key Return
key ctrl+Tab
# Frigate 5 ships: S = 20 * 56 / 70 = 16, F = 1000 (1 - 0.984^2).
wait_until 10 test "$(speed_label)" = 'Скорость флота: 31.744' || fail "the page's fleet speed reads \"$(speed_label)\""
expect_rows "$ROWS_TABLE" 3 \
    '1|Frigate|5|20.000|11.964|-19.780|' \
    '2|Cruiser|1|6.000|39.600|+7.856|держит флот' \
    '3|Scout|0|1000.000|19.200|-12.544|'
close_app
