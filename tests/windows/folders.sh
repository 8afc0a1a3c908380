#!/usr/bin/env bash
# Where the Windows program keeps its table. Unpacked into a folder named in Cyrillic, with a
# space, it keeps the table beside the .exe. Put where the player cannot write (as Program Files
# is), it takes the table found beside it into %APPDATA%\wMorvane once and saves there, leaving
# its own folder as it was: run as the real user "nobody" from a folder of root's, mode 0555.
source "$(dirname "$0")/../e2e/lib.sh"

[ "$(id -u)" -eq 0 ] || fail "needs root, to make a folder of root's and to run the program as nobody"
id nobody >/dev/null 2>&1 || fail "there is no user nobody here"
start_display

ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Бета|1|20|4|1.5||')
CALCULATED=('1|Alpha|2|10|5|2|20.000|-' '2|Бета|1|20|4|1.5|6.000|-' 'RES|-|3|40.000|14.000|-|13.000|-')

note "a folder named in Cyrillic, with a space"
CYR=$E2E_TMP/'Мои игры'/Морвейн
mkdir -p "$CYR"
mv "$APPDIR/$PROGRAM_FILE" "$CYR/"
APPDIR=$CYR
put_table "$APPDIR" "${ROWS[@]}"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
start_app
wait_first_tick
click_calc
wait_until 10 grep -q RES "$APPDIR/~0.col" || fail "the calculation saved nothing beside the program"
close_app
expect_table "$CAPTIONS" "${CALCULATED[@]}"
[ "$(ini_value RESULT SpeedFleet)" = 13.000 ] || fail "SpeedFleet reads $(ini_value RESULT SpeedFleet)"
roaming=$WINEPREFIX/drive_c/users/root/AppData/Roaming
[ ! -e "$roaming/wMorvane" ] || fail "a folder under %APPDATA% was made although the program's folder can be written"
note "the table stays beside the program in the Cyrillic folder"

note "a folder the player cannot write: run as nobody"
NOBODY_UID=$(id -u nobody)
NOBODY_GID=$(id -g nobody)
NHOME=$E2E_TMP/nobody
mkdir -p "$NHOME/tmp" "$NHOME/run"
# Wine wants a prefix of the user's own: a real copy, not links to root's files.
cp -a "$TEMPLATE" "$NHOME/wine"
chown -R "$NOBODY_UID:$NOBODY_GID" "$NHOME"
chmod 755 "$E2E_TMP" "$RUNDIR"
LOCKED=$E2E_TMP/locked
mkdir -p "$LOCKED"
cp "$WM_EXE" "$LOCKED/$PROGRAM_FILE"
APPDIR=$LOCKED
put_table "$APPDIR" "${ROWS[@]}"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=7.250' 'MetaTow=2' 'YesMetaTow=0'
chmod 644 "$APPDIR"/*
chmod 555 "$APPDIR"
SNAP=$E2E_TMP/before
cp -a "$APPDIR" "$SNAP"
DATA=$NHOME/wine/drive_c/users/nobody/AppData/Roaming/wMorvane
as_nobody() {
    setpriv --reuid="$NOBODY_UID" --regid="$NOBODY_GID" --clear-groups \
        env HOME="$NHOME" USER=nobody LOGNAME=nobody WINEPREFIX="$NHOME/wine" TMPDIR="$NHOME/tmp" \
        XDG_RUNTIME_DIR="$NHOME/run" "$@"
}
if as_nobody touch "$APPDIR/probe" 2>/dev/null; then fail "nobody could make a file in the program folder"; fi
launch_app() {
    (cd "$RUNDIR" && exec setpriv --reuid="$NOBODY_UID" --regid="$NOBODY_GID" --clear-groups \
        env HOME="$NHOME" USER=nobody LOGNAME=nobody WINEPREFIX="$NHOME/wine" TMPDIR="$NHOME/tmp" \
        XDG_RUNTIME_DIR="$NHOME/run" wine "$APPDIR/$PROGRAM_FILE") \
        >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    track "$APP_PID"
    WID=""
}
on_cleanup 'as_nobody wineserver -k 2>/dev/null; as_nobody wineserver -w 2>/dev/null'
start_app
wait_first_tick
no_other_window || fail "a box came up at start"
[ -d "$DATA" ] || fail "no folder %APPDATA%\\wMorvane ($DATA) was made"
for f in wMorvane.ini "${COLUMN_FILES[@]}"; do
    cmp -s "$APPDIR/$f" "$DATA/$f" || fail "$f under %APPDATA% is not the one beside the program"
done
click_calc
sleep 1
no_other_window || fail "the calculation's save failed"
close_app
diff -r "$SNAP" "$APPDIR" >&2 || fail "the program folder changed"
APPDIR=$DATA
expect_table "$CAPTIONS" "${CALCULATED[@]}"
[ "$(ini_value RESULT SpeedFleet)" = 13.000 ] || fail "SpeedFleet under %APPDATA% reads $(ini_value RESULT SpeedFleet)"
[ "$(ini_value RESULT MetaTow)" = 2 ] || fail "MetaTow under %APPDATA% reads $(ini_value RESULT MetaTow)"
note "the table was taken into %APPDATA%\\wMorvane and saved there; the program folder is untouched"
