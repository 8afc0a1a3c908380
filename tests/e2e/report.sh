#!/usr/bin/env bash
# The text report, chosen from the grid's popup menu ("Результат - в текст файл."): the save
# dialog starts in the program's folder and adds the extension TXT; the file holds the fixed-width
# table with blanks filled, names centred (never cut), the metatechnology line only when it is on.
source "$(dirname "$0")/lib.sh"

start_display

TABLE=("$CAPTIONS"
    '1|Ray|2|10|5|2|20.000|Rx Grp=3'
    '2|Тяжелый_крейсер_Мк2X|1|20|4|1.5|6.000|'
    '3|||||||'
    'RES|-|3|40.000|14.000|-|13.000|-')
EQ=$(printf '=%.0s' $(seq 77))
DASH=$(printf -- '-%.0s' $(seq 77))

# expected_report META_LINE...: the report's lines 2 to the end (line 1 carries the date).
expected_report() {
    put_lines "$EXPECT/report" '' \
        '               Таблица расчета скорости флота при буксировке' \
        '                       (применительно к Таврене)' \
        '' \
        "$@" \
        '' \
        "$EQ" \
        '  N |    NameShip      |Count|  MassShip | MassDrive |Drive|   Speed  | Text' \
        "$EQ" \
        '   1|       Ray        |    2|         10|          5|    2|    20.000|Rx Grp=3' \
        '   2|Тяжелый_крейсер_Мк2X|    1|         20|          4|  1.5|     6.000|-' \
        '   3|        -         |    0|          0|          0|    0|         0|-' \
        "$DASH" \
        ' RES|        -         |    3|     40.000|     14.000|    -|    13.000|-' \
        "$EQ" \
        '1.3  (03.11.2002)' \
        "$PRODUCT_COPYRIGHT" \
        "$PRODUCT_WEB" \
        ''
}

# check_report FILE META_LINE...
check_report() {
    local file=$1
    shift
    [ -f "$file" ] || fail "no report at $file"
    local first
    first=$(head -1 "$file" | iconv -f CP1251 -t UTF-8)
    [[ $first == 'Vornex.   Date = '?*$'\r' ]] || fail "line 1 of the report is \"$first\""
    expected_report "$@"
    if ! cmp -s <(tail -n +2 "$file") "$EXPECT/report"; then
        diff <(iconv -f CP1251 -t UTF-8 "$EXPECT/report" | show_eol) \
             <(tail -n +2 "$file" | iconv -f CP1251 -t UTF-8 | show_eol) >&2 || true
        fail "the report is not as expected (lines 2 on; expected, then written)"
    fi
}

note "metatechnology on: a name typed into the dialog lands in the program folder with .TXT"
put_table "$APPDIR" "${TABLE[@]}"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=5' 'SpeedFleet=13.000' 'MetaTow=2' 'YesMetaTow=1'
start_app
wait_first_tick
# Cancelled: nothing is written.
grid_popup
wait_popup
key Up Up Return
d=$(wait_dialog)
key Escape
wait_no_dialog
expect_files_exactly "$PROGRAM_FILE" wMorvane.ini "${COLUMN_FILES[@]}"
make_report fleet
wait_until 5 test -s "$APPDIR/fleet.TXT" || fail "no report fleet.TXT in the program folder"
close_app
check_report "$APPDIR/fleet.TXT" 'Метатехнология (буксировка) = 2'

note "metatechnology off: a full path typed into the dialog"
rm -f "$APPDIR/fleet.TXT"
mkdir -p "$E2E_TMP/out"
put_table "$APPDIR" "${TABLE[@]}"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=5' 'SpeedFleet=13.000' 'MetaTow=2' 'YesMetaTow=0'
start_app
wait_first_tick
make_report "$(dialog_path "$E2E_TMP/out/fleet report.txt")"
wait_until 5 test -s "$E2E_TMP/out/fleet report.txt" || fail "no report at the typed path"
close_app
check_report "$E2E_TMP/out/fleet report.txt"
note "the report has the expected layout"
