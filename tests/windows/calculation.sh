#!/usr/bin/env bash
# The Windows program under Wine: it starts with its Russian caption, loads a table with Cyrillic
# names, takes typed rows and a calculation, and writes wMorvane.ini and ~0.col … ~7.col beside
# the .exe byte for byte as the Linux program writes them for the same table and the same keys
# (the close's date aside, which follows each system's own formats).
source "$(dirname "$0")/../e2e/lib.sh"

start_display

ROWS=("$CAPTIONS" '1|Корвет|2|10|5|2||' '2|Фрегат «Ёж»|1|20|4|1.5||')
prepare() {
    rm -f "$APPDIR"/*.col "$APPDIR/wMorvane.ini"
    put_table "$APPDIR" "${ROWS[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=0.00' 'MetaTow=3' 'YesMetaTow=1'
}

# The same keys for both programs: two typed rows under the loaded ones, then the calculation.
session() {
    start_app
    wait_first_tick
    key F5 Down Down
    type_row Scout 3 7.5 2 1.25
    key F5 Down
    type_row Tug 1 40 30 3
    click_calc
    wait_until 10 grep -q RES "$APPDIR/~0.col" || fail "the calculation saved no summary row"
    close_app
}

note "the Windows program"
prepare
t0=$(date +%s%N)
start_app
note "window up after $((($(date +%s%N) - t0) / 1000000)) ms (new prefix)"
import -window root "$E2E_OUT/windows-window.png" 2>/dev/null || true
close_app
prepare
session
mkdir -p "$E2E_TMP/windows"
cp "$APPDIR"/*.col "$APPDIR/wMorvane.ini" "$E2E_TMP/windows/"
expect_files_exactly "$PROGRAM_FILE" wMorvane.ini "${COLUMN_FILES[@]}"
expect_table "$CAPTIONS" '1|Корвет|2|10|5|2|20.000|-' '2|Фрегат «Ёж»|1|20|4|1.5|6.000|-' \
    '3|Scout|3|7.5|2|1.25|6.667|-' '4|Tug|1|40|30|3|45.000|-' 'RES|-|7|102.500|50.000|-|35.291|-'

note "the Linux program, same table, same keys"
[ -x "${WM_BIN:-}" ] || fail "WM_BIN must name the Linux program"
rm -f "$APPDIR/$PROGRAM_FILE"
PROGRAM_FILE=wMorvane
cp "$WM_BIN" "$APPDIR/$PROGRAM_FILE"
launch_app() {
    (cd "$RUNDIR" && exec "$APPDIR/$PROGRAM_FILE") >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    track "$APP_PID"
    WID=""
}
clean_exit() { [ "$1" -eq 0 ]; }  # no Wine server to finish it off
prepare
session

for f in "${COLUMN_FILES[@]}"; do
    cmp "$E2E_TMP/windows/$f" "$APPDIR/$f" || fail "$f differs between the Windows and the Linux program"
done
mask() { sed 's/^DateClosePrg=[^\r]*/DateClosePrg=*/' "$1"; }
cmp <(mask "$E2E_TMP/windows/wMorvane.ini") <(mask "$APPDIR/wMorvane.ini") || {
    diff <(mask "$E2E_TMP/windows/wMorvane.ini" | iconv -f CP1251 -t UTF-8) <(mask "$APPDIR/wMorvane.ini" | iconv -f CP1251 -t UTF-8) >&2
    fail "wMorvane.ini differs between the Windows and the Linux program"
}
grep -a '^DateClosePrg=' "$E2E_TMP/windows/wMorvane.ini" | tr -d '\r' | sed 's/^/-- Windows: /'
note "the Windows program writes the same bytes as the Linux program"
