#!/usr/bin/env bash
# A player who keeps the program and its table in a folder they cannot write: run as the real
# user "nobody", the program sits in a folder of root's with mode 0555. The table beside it is
# taken into the player's per-user folder at the first start (byte for byte, before the load),
# calculated and saved there; the program's folder stays as it was. Later starts keep to the
# per-user table, whatever lies beside the program.
source "$(dirname "$0")/common.sh"

nobody_session

in_data() {
    local APPDIR=$DATA
    "$@"
}

# The program's folder: root's, mode 0555, the program and its table beside it.
ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||')
put_table "$APPDIR" "${ROWS[@]}"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=7.250' 'MetaTow=2' 'YesMetaTow=0' \
    '[COMMON]' 'NamePrg=wMorvane'
chmod 644 "$APPDIR"/wMorvane.ini "$APPDIR"/*.col
chmod 555 "$APPDIR"
[ "$(stat -c %U:%a "$APPDIR")" = root:555 ] || fail "the program folder is $(stat -c %U:%a "$APPDIR")"
if as_nobody touch "$APPDIR/probe" 2>/dev/null; then fail "nobody could make a file in the program folder"; fi
as_nobody test -r "$APPDIR/wMorvane.ini" || fail "nobody cannot read the table beside the program"

SNAP=$E2E_TMP/before
cp -a "$APPDIR" "$SNAP"
expect_program_folder_untouched() {
    diff -r "$SNAP" "$APPDIR" >&2 || fail "the program folder changed"
    [ "$(stat -c %U:%a "$APPDIR")" = root:555 ] || fail "the program folder is now $(stat -c %U:%a "$APPDIR")"
}

start_display
note "first start: the table beside the program is taken into $DATA"
start_app
wait_first_tick
no_other_window || fail "a box came up at start: $(dialog_text "$(dialog_windows | sed -n 1p)")"
[ -d "$DATA" ] || fail "no per-user folder $DATA was made"
[ "$(stat -c %U:%a "$DATA")" = nobody:700 ] || fail "the per-user folder is $(stat -c %U:%a "$DATA")"
for f in wMorvane.ini "${COLUMN_FILES[@]}"; do
    cmp -s "$APPDIR/$f" "$DATA/$f" || fail "$f in the per-user folder is not the one beside the program"
    [ "$(stat -c %U "$DATA/$f")" = nobody ] || fail "$f in the per-user folder belongs to $(stat -c %U "$DATA/$f")"
done
# The rows were loaded: the calculation gives their speeds and saves them into the per-user folder.
click_calc
sleep 0.5
no_other_window || fail "the calculation's save failed: $(dialog_text "$(dialog_windows | sed -n 1p)")"
close_app
CALCULATED=('1|Alpha|2|10|5|2|20.000|-' '2|Beta|1|20|4|1.5|6.000|-' 'RES|-|3|40.000|14.000|-|13.000|-')
in_data expect_table "$CAPTIONS" "${CALCULATED[@]}"
[ "$(in_data ini_value RESULT SpeedFleet)" = 13.000 ] || fail "SpeedFleet reads $(in_data ini_value RESULT SpeedFleet)"
[ "$(in_data ini_value RESULT MetaTow)" = 2 ] || fail "MetaTow reads $(in_data ini_value RESULT MetaTow)"
in_data expect_files_exactly wMorvane.ini "${COLUMN_FILES[@]}"
expect_program_folder_untouched
[ -z "$(ls -A "$RUNDIR")" ] || fail "the program wrote into its working folder: $(ls -A "$RUNDIR")"

note "second start: the per-user table stays; the one beside the program is not taken again"
chmod 755 "$APPDIR"
put_table "$APPDIR" "$CAPTIONS" '1|Other|9|9|9|9||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2' 'SpeedFleet=1.000'
chmod 555 "$APPDIR"
rm -rf "$SNAP"
cp -a "$APPDIR" "$SNAP"
start_app
wait_first_tick
no_other_window || fail "a box came up at start: $(dialog_text "$(dialog_windows | sed -n 1p)")"
close_app
in_data expect_table "$CAPTIONS" "${CALCULATED[@]}"
[ "$(in_data ini_value RESULT SpeedFleet)" = 13.000 ] || fail "SpeedFleet reads $(in_data ini_value RESULT SpeedFleet)"
expect_program_folder_untouched
figure "read-only program folder (root's, 0555) run as nobody: table taken into \$XDG_DATA_HOME/wMorvane once, program folder untouched"
