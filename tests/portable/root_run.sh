#!/usr/bin/env bash
# The folder in a Debian root that holds the listed system libraries and no Qt (bookworm: Debian
# 12, trixie: Debian 13, newer libraries). The player unpacks it, gives it a Cyrillic name with
# spaces and brackets, and runs it on an X display from outside the root: it uses Qt's xcb
# plugin and Russian texts from the folder, loads nothing from the system that is not on the
# list, types a row, pastes a copy made by xclip in the root, calculates, and writes beside
# itself the same bytes as the normal build does for the same input, and nothing anywhere else.
#
# Usage: root_run.sh bookworm|trixie
source "$(dirname "$0")/namespace.sh"
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"

enter_root "${1:?name the root: bookworm or trixie}"
E2E_NAME=portable-$ROOT_NAME
start_display
share_display
PLAYER_ENV=(DISPLAY="$DISPLAY")
unpack_folder "$PLAYER_HOME/Мои игры" "Морвэйн 1.3 (копия)"
check_ldd
note "ldd in the $ROOT_NAME root: every library found, the folder's from the folder"

COPY=$E2E_TMP/copy.txt
crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx' \
    '7	3	Крейсер-М	50	2	10	8	Флот1	LAUNCHED	Таврена' >"$COPY"


# session OFFER: a row typed, the copy pasted (Shift+F5), the calculation, the close.
session() {
    start_app
    wait_first_tick
    if [ "$IN_ROOT" = 1 ]; then
        maps_has "$APP_PID" "$FOLDER/plugins/platforms/libqxcb.so" ||
            fail "the program did not load the folder's xcb plugin"
        maps_has "$APP_PID" "$FOLDER/translations/qtbase_ru.qm" ||
            fail "the program did not load Qt's Russian texts from the folder"
        check_loaded "$APP_PID"
    fi
    type_row Corvette 2 10 5 2
    "$1" "$COPY"
    key shift+F5
    wait_clipboard_taken
    no_other_window || fail "a message box came up at the paste: $(dialog_text "$(dialog_windows | sed -n 1p)")"
    click_calc
    wait_until 5 grep -q RES "$APPDIR/~0.col" || fail "the calculation saved no summary row"
    close_app
}

note "the folder, run by the player in the $ROOT_NAME root"
session offer_in_root
grep -qx $'Cruiser\r' "$APPDIR/~1.col" || fail "the pasted rows are not in the saved table"
[ -z "$(written_in_root "${FOLDER#/}")" ] ||
    fail "the program wrote outside its folder: $(written_in_root "${FOLDER#/}")"
added=$(cd "$APPDIR" && find . -newer wMorvane -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$added" = "wMorvane.ini ~0.col ~1.col ~2.col ~3.col ~4.col ~5.col ~6.col ~7.col " ] ||
    fail "the folder's new files are: $added"
FOLDER_DIR=$APPDIR

note "the normal build, on the same display"
IN_ROOT=0
APPDIR=$E2E_TMP/app
session offer_clipboard_file

for f in "${COLUMN_FILES[@]}"; do
    (expect_file "$f" "$FOLDER_DIR/$f") || fail "$f from the folder differs from the normal build's"
done
# The close's time aside.
mask_date() { sed 's/^DateClosePrg=[^\r]*/DateClosePrg=*/' "$1"; }
if ! cmp -s <(mask_date "$FOLDER_DIR/wMorvane.ini") <(mask_date "$APPDIR/wMorvane.ini"); then
    diff <(mask_date "$APPDIR/wMorvane.ini" | iconv -f CP1251 -t UTF-8 | show_eol) \
        <(mask_date "$FOLDER_DIR/wMorvane.ini" | iconv -f CP1251 -t UTF-8 | show_eol) >&2 || true
    fail "wMorvane.ini from the folder differs from the normal build's (- normal, + folder)"
fi
note "in the $ROOT_NAME root the folder writes the same files as the normal build"
