#!/usr/bin/env bash
# The Windows program's table where real PCs put it at risk. Started from inside a zip (Explorer
# runs it from %TEMP%\Temp1_<zip>\), it says so and keeps the table in %APPDATA%\wMorvane, never in
# the folder the system deletes. A newer table in %APPDATA%\wMorvane wins over an older one beside
# the .exe, with a box naming the folder. A column file that another program holds open with no
# sharing while the program starts (a scanner, a sync client) is, with every other file of the
# table, byte for byte the same after the calculation and the close.
source "$(dirname "$0")/../e2e/lib.sh"

: "${WM_WINE_HOLDER:?WM_WINE_HOLDER must name the built hold_file.exe}"
[ -f "$WM_WINE_HOLDER" ] || fail "no file holder ($WM_WINE_HOLDER): x86_64-w64-mingw32-gcc was missing at build time"
start_display

ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Бета|1|20|4|1.5||')
CALCULATED=('1|Alpha|2|10|5|2|20.000|-' '2|Бета|1|20|4|1.5|6.000|-' 'RES|-|3|40.000|14.000|-|13.000|-')
ALL_FILES=(wMorvane.ini "${COLUMN_FILES[@]}")

# expect_box WHAT: a box of the program opens (Wine's windows carry no dialog type; the text of
# a box cannot be read here); Enter closes it.
expect_box() {
    local d
    d=$(wait_dialog 60) || fail "$1: no box"
    key Return
    wait_until 10 window_gone "$d" || fail "$1: the box stayed open"
}
snapshot() {
    rm -rf "$E2E_TMP/snap"
    mkdir -p "$E2E_TMP/snap"
    cp -a "$1"/. "$E2E_TMP/snap/"
}
expect_snapshot() { diff -r "$E2E_TMP/snap" "$1" >&2 || fail "$2"; }

note "started from inside a zip: %TEMP%\\Temp1_wMorvane-1.3-win64.zip\\"
temp_win=$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
TEMP_DIR=$(winepath -u "$temp_win" 2>/dev/null)
[ -d "$TEMP_DIR" ] || fail "Wine's %TEMP% ($temp_win) is no folder here: $TEMP_DIR"
ZIPDIR=$TEMP_DIR/Temp1_wMorvane-1.3-win64.zip/wMorvane-1.3-win64
mkdir -p "$ZIPDIR"
mv "$APPDIR/$PROGRAM_FILE" "$ZIPDIR/"
HOME_APPDIR=$APPDIR
APPDIR=$ZIPDIR
launch_app
expect_box "the temporary folder"
find_main_window
[ -d "$USER_DATA" ] || fail "no %APPDATA%\\wMorvane ($USER_DATA) was made"
close_app
[ "$(ls -A "$ZIPDIR")" = "$PROGRAM_FILE" ] || fail "the program wrote into the temporary folder: $(ls -A "$ZIPDIR")"
for f in "${ALL_FILES[@]}"; do [ -f "$USER_DATA/$f" ] || fail "$f was not saved in %APPDATA%\\wMorvane"; done
mv "$ZIPDIR/$PROGRAM_FILE" "$HOME_APPDIR/"
APPDIR=$HOME_APPDIR
rm -rf "$USER_DATA"

note "a newer table in %APPDATA%\\wMorvane than beside the .exe"
put_table "$APPDIR" "$CAPTIONS" '1|Old|1|1|1|1||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2'
touch -d '2 days ago' "$APPDIR"/wMorvane.ini "$APPDIR"/*.col
mkdir -p "$USER_DATA"
put_table "$USER_DATA" "${ROWS[@]}"
put_lines "$USER_DATA/wMorvane.ini" '[RESULT]' 'RowCount=3'
snapshot "$APPDIR"
launch_app
expect_box "two tables"
find_main_window
wait_first_tick
click_calc
wait_until 10 grep -q RES "$USER_DATA/~0.col" || fail "the calculation did not save into %APPDATA%\\wMorvane"
close_app
expect_snapshot "$APPDIR" "the older table beside the .exe was changed"
(APPDIR=$USER_DATA expect_table "$CAPTIONS" "${CALCULATED[@]}")
rm -rf "$USER_DATA"
find "$APPDIR" -mindepth 1 ! -name "$PROGRAM_FILE" -delete

note "~3.col held with no sharing by another program while the program starts"
put_table "$APPDIR" "${ROWS[@]}"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=7.250'
snapshot "$APPDIR"
RELEASE=$E2E_TMP/release
wine "$WM_WINE_HOLDER" "$(winpath "$APPDIR/~3.col")" "$(winpath "$RELEASE")" >"$E2E_TMP/holder.log" 2>&1 &
HOLDER_PID=$!
track "$HOLDER_PID"
wait_until 60 grep -q '^held' "$E2E_TMP/holder.log" || fail "the holder did not open ~3.col: $(cat "$E2E_TMP/holder.log")"
launch_app
expect_box "the held file"   # the error box naming ~3.col
expect_box "the kept table"  # the table's files stay as they are
find_main_window
touch "$RELEASE"
wait_until 20 grep -q '^released' "$E2E_TMP/holder.log" || fail "the holder did not let go"
click_calc
sleep 1
no_other_window || fail "the calculation showed a box"
expect_snapshot "$APPDIR" "the calculation wrote the table although the load had not read it whole"
wmctrl -i -c "$WID"
expect_box "the close"
wait_until 30 app_not_running || fail "the program did not end after its close"
expect_snapshot "$APPDIR" "the close wrote the table although the load had not read it whole"
note "the next start reads the whole table"
start_app
wait_first_tick
no_other_window || fail "a box came up at the next start"
close_app
expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|0|-' '2|Бета|1|20|4|1.5|0|-'
note "the table lives where it is safe and is never overwritten unread"
