# The end-to-end harness (tests/e2e/lib.sh) for the Windows program: lib.sh sources this file last
# when WM_E2E_PLATFORM names it. The same Xvfb, openbox, xdotool keys and file checks, but the
# program is wMorvane.exe run by Wine in a prefix of the test's own.
#
# Environment: WM_EXE            the Windows program (build-win64/wMorvane.exe, from scripts/windows)
#              WM_BIN            the Linux program, for what it writes for the same table
#              WM_WINE_TEMPLATE  the prepared prefix (test windows_e2e_prefix)
#              WM_WINE_COPIER    the Windows copier (tests/e2e/wine_copier.c)

: "${WM_EXE:?WM_EXE must name wMorvane.exe}"
[ -f "$WM_EXE" ] || fail "no Windows program at $WM_EXE: build it with scripts/windows (scripts/test does)"
command -v wine >/dev/null || fail "wine is not installed (scripts/deps windows installs it)"
TEMPLATE=${WM_WINE_TEMPLATE:?WM_WINE_TEMPLATE must name the prepared Wine prefix}
[ -f "$TEMPLATE/.wm-ready" ] || fail "the Wine prefix $TEMPLATE was not made (test windows_e2e_prefix)"

# The program folder holds the .exe and nothing else to start with.
rm -f "$APPDIR/$PROGRAM_FILE"
PROGRAM_FILE=wMorvane.exe
cp "$WM_EXE" "$APPDIR/$PROGRAM_FILE"

# Wine in a prefix of its own, a copy of the template.
# Without Wine's menu builder, which would write menu entries and MIME types into the home folder.
export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=,winemenubuilder.exe=d'
bash "$SRC_DIR/tests/windows/prefix.sh" --copy "$TEMPLATE" "$WINEPREFIX"
USER_DATA=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/wMorvane  # %APPDATA%\wMorvane
on_cleanup 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null'

# winpath PATH: a Unix path as the Windows program sees it (drive Z: is the root).
winpath() { printf 'Z:%s' "${1//\//\\}"; }
dialog_path() { winpath "$1"; }

launch_app() {
    (cd "$RUNDIR" && exec wine "$APPDIR/$PROGRAM_FILE") >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    track "$APP_PID"
    WID=""
}

# Once a program's last thread has ended, Wine's server gives its process one second to go and then
# kills it: on a loaded machine a program that ended cleanly can show SIGKILL's status (128 + 9).
# A crash under Wine ends with the exception's code instead, and nothing else here kills the program
# while close_app waits.
clean_exit() { [ "$1" -eq 0 ] || [ "$1" -eq 137 ]; }

# On a loaded machine Wine was seen to lose one of a row's keys sent 40 ms apart: slower keys.
KEY_GAP_MS=100
TYPE_GAP_MS=80

# Wine's first window in a new prefix waits for its desktop process.
WINDOW_WAIT=90

# Wine's windows carry no _NET_WM_WINDOW_TYPE_DIALOG: any other visible window of the program is
# taken for its dialog.
dialog_windows() { other_windows; }

# The Windows copier (tests/e2e/wine_copier.c) in the same prefix: copy text|unicode|both FILE.
COPIER=${WM_WINE_COPIER:-}
copy() {
    [ -f "$COPIER" ] || fail "no Windows copier ($COPIER): x86_64-w64-mingw32-gcc was missing at build time"
    local log=$E2E_TMP/copier.log
    local rc=0
    timeout 120 wine "$COPIER" "$1" "$(winpath "$2")" >"$log" 2>&1 </dev/null || rc=$?
    # 137: Wine's server killed the copier's process after its last thread had ended.
    [ $rc -eq 0 ] || [ $rc -eq 137 ] || fail "the copier failed ($1, status $rc): $(cat "$log")"
    grep -q "^copied $1" "$log" || fail "the copier did not copy ($1): $(cat "$log")"
}
