#!/usr/bin/env bash
# Damaged settings files: duplicate sections and keys, no line break at the end, CR-only line
# ends, and a RowCount of "abc", -5 or 2000000000. The program starts promptly without a
# complaint, takes what it can (the first of duplicates; 2 rows for a count that is no number or
# too small; at most 100000 rows that no column file holds), and writes files it reads back.
source "$(dirname "$0")/common.sh"

start_display
ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||')
FILLED=('1|Alpha|2|10|5|2|0|-' '2|Beta|1|20|4|1.5|0|-')

# The first value of KEY in section RESULT (or SECTION) as written at the close; any line end.
result_value() {
    tr '\r' '\n' <"$APPDIR/wMorvane.ini" | awk -v s="[${2:-RESULT}]" -v k="$1" '
        /^\[/ { on = (toupper($0) == toupper(s)); next }
        on && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }'
}

note "duplicate sections and keys: the first wins, the others are kept as they were"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'RowCount=9' 'SpeedFleet=1.500' \
    '[result]' 'RowCount=7' 'SpeedFleet=9.999' '[RESULT]' 'SpeedFleet=8.000'
start_damaged "duplicate sections and keys"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}"
[ "$(result_value SpeedFleet)" = 1.500 ] || fail "SpeedFleet read as $(result_value SpeedFleet), not the first 1.500"
grep -qa $'^RowCount=9\r$' "$APPDIR/wMorvane.ini" && grep -qa $'^SpeedFleet=9.999\r$' "$APPDIR/wMorvane.ini" ||
    fail "the later duplicates were not kept"
expect_reads_back "duplicate sections and keys"

note "no line break at the end"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}" '3|Gamma|1|1|1|1||'
printf '[RESULT]\r\nRowCount=4\r\nSpeedFleet=2.500' >"$APPDIR/wMorvane.ini"
start_damaged "no final line break"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}" '3|Gamma|1|1|1|1|0|-'
[ "$(result_value SpeedFleet)" = 2.500 ] || fail "SpeedFleet read as $(result_value SpeedFleet)"
[ -n "$(result_value NamePrg COMMON)" ] || fail "the COMMON section was not written after the cut last line"
expect_reads_back "no final line break"

note "CR-only line ends"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}" '3|Gamma|1|1|1|1||'
printf '[RESULT]\rRowCount=4\rSpeedFleet=3.250\rMetaTow=2\r' >"$APPDIR/wMorvane.ini"
start_damaged "CR-only line ends"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}" '3|Gamma|1|1|1|1|0|-'
grep -qa '^MetaTow=2' <(tr '\r' '\n' <"$APPDIR/wMorvane.ini") || fail "MetaTow was lost"
[ "$(result_value SpeedFleet)" = 3.250 ] || fail "SpeedFleet read as $(result_value SpeedFleet)"
expect_reads_back "CR-only line ends"

for count in abc -5 2000000000; do
    note "RowCount=$count"
    clear_app_folder
    put_table "$APPDIR" "${ROWS[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' "RowCount=$count"
    start_damaged "RowCount=$count"
    close_app
    case $count in
    2000000000)
        [ "$(lines_of "$APPDIR/~0.col")" -eq 100000 ] || fail "RowCount=$count gave $(lines_of "$APPDIR/~0.col") rows"
        [ "$(result_value RowCount)" = 100000 ] || fail "RowCount written as $(result_value RowCount)"
        [ "$(sed -n 3p "$APPDIR/~1.col")" = $'Beta\r' ] || fail "the rows of the files were not shown"
        [ "$(tail -1 "$APPDIR/~1.col")" = $'-\r' ] || fail "the rows beyond the files were not filled"
        ;;
    *)
        expect_table "$CAPTIONS" "${FILLED[0]}"
        [ "$(result_value RowCount)" = 2 ] || fail "RowCount written as $(result_value RowCount)"
        ;;
    esac
    expect_reads_back "RowCount=$count"
done
note "damaged settings files start promptly and are written back readable"
