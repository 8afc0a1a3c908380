#!/usr/bin/env bash
# Where the table lives on Linux. A copy run from the temporary folder ($TMPDIR, where archive
# managers unpack a program opened inside an archive) says so at the start and keeps the table in
# the per-user folder. A newer table in the per-user folder wins over an older one beside a
# writable program folder, with a box naming the folder; the older one is left as it was.
source "$(dirname "$0")/lib.sh"

start_display
DATA=$USER_DATA/wMorvane
ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||')
CALCULATED=('1|Alpha|2|10|5|2|20.000|-' '2|Beta|1|20|4|1.5|6.000|-' 'RES|-|3|40.000|14.000|-|13.000|-')

# start_after_box TEXT WHAT: starts the program, whose first box must say TEXT (WHAT it is to tell);
# Enter closes the box.
start_after_box() {
    launch_app
    local d text
    d=$(wait_dialog 30)
    text=$(dialog_text "$d")
    [[ $text == *"$1"* ]] || fail "the start does not $2: \"$text\""
    key Return
    find_main_window
}

note "run from an archive unpacked into \$TMPDIR"
UNPACKED=$TMPDIR/ark-x1y2/wMorvane-1.3
mkdir -p "$UNPACKED"
mv "$APPDIR/$PROGRAM_FILE" "$UNPACKED/"
HOME_APPDIR=$APPDIR
APPDIR=$UNPACKED
start_after_box "временной папки" "say that the program runs from a temporary folder"
close_app
[ "$(ls -A "$UNPACKED")" = "$PROGRAM_FILE" ] || fail "the program wrote into the temporary folder: $(ls -A "$UNPACKED")"
for f in wMorvane.ini "${COLUMN_FILES[@]}"; do [ -f "$DATA/$f" ] || fail "$f was not saved in $DATA"; done
mv "$UNPACKED/$PROGRAM_FILE" "$HOME_APPDIR/"
APPDIR=$HOME_APPDIR
rm -rf "$DATA"

note "a newer table in the per-user folder than beside the program"
put_table "$APPDIR" "$CAPTIONS" '1|Old|1|1|1|1||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2'
touch -d '2 days ago' "$APPDIR"/wMorvane.ini "$APPDIR"/*.col
mkdir -p "$DATA"
put_table "$DATA" "${ROWS[@]}"
put_lines "$DATA/wMorvane.ini" '[RESULT]' 'RowCount=3'
mkdir "$E2E_TMP/old"
cp -a "$APPDIR"/wMorvane.ini "$APPDIR"/*.col "$E2E_TMP/old/"
start_after_box "Таблица хранится в папке" "name the folder of the table"
wait_first_tick
click_calc
wait_until 10 grep -q RES "$DATA/~0.col" || fail "the calculation did not save into $DATA"
close_app
(APPDIR=$DATA expect_table "$CAPTIONS" "${CALCULATED[@]}")
for f in "$E2E_TMP/old"/*; do
    cmp -s "$f" "$APPDIR/$(basename "$f")" || fail "the older table beside the program changed: $(basename "$f")"
done
note "the table is kept where it is safe and the newer one is used"
