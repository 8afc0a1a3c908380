#!/usr/bin/env bash
# The calculation button on two prepared groups (2 ships of mass 10, drive 5, technology 2; one ship
# of mass 20, drive 4, technology 1.5): row speeds 20 and 6, totals 3 / 40 / 14, and the fleet speed
# with and without the towing metatechnology; the result is saved at once and again at close.
source "$(dirname "$0")/lib.sh"

start_display

ROWS=("$CAPTIONS" '1|Corvette|2|10|5|2||' '2|Фрегат|1|20|4|1.5||')

# name | metatechnology text | check box | clicks | fleet speed
CASES=(
    'plain|1|0|1|13.000'
    'plain, computed twice|1|0|2|13.000'
    'metatechnology 2|2|1|1|13.000'
    'metatechnology 3|3|1|1|17.550'
    'metatechnology not a number|abc|1|1|0.000'
    'metatechnology below 1|0.5|1|1|0.000'
)

saved_speed_is() { [ "$(ini_value RESULT SpeedFleet)" = "$1" ]; }

for c in "${CASES[@]}"; do
    IFS='|' read -r name meta on clicks speed <<<"$c"
    note "case: $name"
    rm -f "$APPDIR"/*.col "$APPDIR/wMorvane.ini"
    put_table "$APPDIR" "${ROWS[@]}"
    # Only the row count: the other keys are added by the save that follows the calculation.
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
    if [ "$meta" != 1 ]; then
        put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=0.00' "MetaTow=$meta" "YesMetaTow=$on"
    fi

    start_app
    for ((i = 0; i < clicks; i++)); do
        click_calc
    done
    # The calculation saves on its own: the result reaches the files before the close.
    wait_until 5 grep -q RES "$APPDIR/~0.col" || fail "[$name] the calculation saved no summary row"
    wait_until 5 saved_speed_is "$speed" ||
        fail "[$name] the calculation saved SpeedFleet=$(ini_value RESULT SpeedFleet), expected $speed"
    close_app

    (expect_table "$CAPTIONS" '1|Corvette|2|10|5|2|20.000|-' '2|Фрегат|1|20|4|1.5|6.000|-' \
        "RES|-|3|40.000|14.000|-|$speed|-") || fail "[$name] wrong table"
    mapfile -t common < <(common_lines)
    (expect_ini_bytes '[RESULT]' 'RowCount=4' "SpeedFleet=$speed" "MetaTow=$meta" "YesMetaTow=$on" '' "${common[@]}") ||
        fail "[$name] wrong bytes in wMorvane.ini"
done
note "the calculation gives the expected speeds and saves them"

note "case: arithmetic error (metatechnology on, every row speed 0)"
rm -f "$APPDIR"/*.col "$APPDIR/wMorvane.ini"
put_table "$APPDIR" "$CAPTIONS" '1|Corvette|2|10|5|0||' '2|Фрегат|1|20|4|0||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=7.000' 'MetaTow=2' 'YesMetaTow=1'
start_app
click_calc
d=$(wait_dialog)
key Return
wait_no_dialog
# Stopped before the summary row and the save: the files are untouched until the close.
grep -q RES "$APPDIR/~0.col" && fail "the failed calculation saved a summary row"
[ "$(ini_value RESULT SpeedFleet)" = 7.000 ] || fail "the failed calculation saved the settings"
close_app
expect_table "$CAPTIONS" '1|Corvette|2|10|5|0|0.000|-' '2|Фрегат|1|20|4|0|0.000|-'
mapfile -t common < <(common_lines)
expect_ini_bytes '[RESULT]' 'RowCount=3' 'SpeedFleet=0.000' 'MetaTow=2' 'YesMetaTow=1' '' "${common[@]}"
note "the calculation stops with an error box and saves nothing"

note "case: rows typed into the grid"
rm -f "$APPDIR"/*.col "$APPDIR/wMorvane.ini"
start_app
wait_first_tick
type_row Corvette 2 10 5 2
key F5 Down
type_row Frigate 1 20 4 1.5
click_calc
wait_until 5 grep -q RES "$APPDIR/~0.col" || fail "[typed] the calculation saved no summary row"
close_app
expect_table "$CAPTIONS" '1|Corvette|2|10|5|2|20.000|-' '2|Frigate|1|20|4|1.5|6.000|-' \
    'RES|-|3|40.000|14.000|-|13.000|-'
note "typed rows are computed like loaded ones"
