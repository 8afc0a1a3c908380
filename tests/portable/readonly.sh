#!/usr/bin/env bash
# The folder where the player cannot write (unpacked by an administrator, or on a read-only
# medium), in the Debian 12 root: the program keeps its files in the player's per-user folder
# (~/.local/share/wMorvane), takes the table left beside it into that folder once, and writes
# nothing else anywhere: not into the folder, not into the home folder beside the per-user folder.
source "$(dirname "$0")/namespace.sh"
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"

enter_root bookworm
E2E_NAME=portable-readonly
start_display
share_display
PLAYER_ENV=(DISPLAY="$DISPLAY")
unpack_folder "$PLAYER_HOME/Игры"
DATA_REL=${PLAYER_HOME#/}/.local/share/wMorvane
DATA=$ROOT/$DATA_REL

# A table from the time the folder could be written, then the folder made read-only.
put_table "$APPDIR" "$CAPTIONS" '1|Буксир|2|10|5|2||' '2|Баржа|1|20|4|1.5||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=0.00'
mount --bind "$APPDIR" "$APPDIR" && mount -o remount,bind,ro "$APPDIR" || fail "cannot make the folder read-only"
if as_player touch "$FOLDER/probe" 2>/dev/null; then fail "the player can write the read-only folder"; fi
before=$(cd "$APPDIR" && find . -type f -printf '%P %s %T@\n' | LC_ALL=C sort)
[ ! -e "$DATA" ] || fail "the per-user folder exists before the first start"

in_data() {
    local APPDIR=$DATA
    "$@"
}

note "first start: the table beside the program is taken into $DATA_REL"
start_app
wait_first_tick
no_other_window || fail "a box came up at start: $(dialog_text "$(dialog_windows | sed -n 1p)")"
click_calc
wait_until 5 grep -q RES "$DATA/~0.col" || fail "the calculation saved no summary row into the per-user folder"
close_app
in_data expect_files_exactly wMorvane.ini "${COLUMN_FILES[@]}"
in_data expect_table "$CAPTIONS" '1|Буксир|2|10|5|2|20.000|-' '2|Баржа|1|20|4|1.5|6.000|-' \
    'RES|-|3|40.000|14.000|-|13.000|-'
[ "$(cd "$APPDIR" && find . -type f -printf '%P %s %T@\n' | LC_ALL=C sort)" = "$before" ] ||
    fail "the read-only folder changed"
written=$(written_in_root "$DATA_REL" "${FOLDER#/}")
[ -z "$written" ] || fail "the program wrote outside the per-user folder: $written"

note "second start: the per-user table is used, the folder's is not taken again"
put_table "$DATA" "$CAPTIONS" '1|Alpha|2|10|5|2||'
put_lines "$DATA/wMorvane.ini" '[RESULT]' 'RowCount=2' 'SpeedFleet=0.00'
chown -R 1000:1000 "$DATA"
start_app
wait_first_tick
click_calc
wait_until 5 grep -q RES "$DATA/~0.col" || fail "the calculation saved no summary row into the per-user folder"
close_app
in_data expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|20.000|-' 'RES|-|2|20.000|10.000|-|20.000|-'
written=$(written_in_root "$DATA_REL" "${FOLDER#/}")
[ -z "$written" ] || fail "the program wrote outside the per-user folder: $written"
note "from a read-only folder the program keeps its files in ~/.local/share/wMorvane only"
