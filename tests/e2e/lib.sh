# Shared harness of the end-to-end tests, sourced by each test script.
#
# Every test gets its own X display (Xvfb), the openbox window manager, and a fresh copy of
# the program in an empty folder of its own (the program keeps its files beside its executable).
# Input is real: xdotool sends keys and clicks through XTEST, xclip owns the clipboard from
# another process, and the window is closed through the window manager (WM_DELETE_WINDOW).
# Everything started here is stopped by PID when the script ends, also on failure.
#
# Environment: WM_BIN  the built program (required)
#              E2E_OUT where failure screenshots and logs are left (default: working folder)
#              E2E_KEEP=1 keeps the temporary folder for a look afterwards

set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8

E2E_NAME=$(basename "$0" .sh)
: "${WM_BIN:?WM_BIN must name the built wMorvane}"
[ -x "$WM_BIN" ] || { echo "FAIL: $WM_BIN is not an executable" >&2; exit 1; }
E2E_OUT=${E2E_OUT:-$PWD}
SRC_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

CAPTION='Morvane (буксировка) - Tavrena'
CAPTION_RE='^Morvane \(буксировка\) - Tavrena$'
COLUMN_FILES=('~0.col' '~1.col' '~2.col' '~3.col' '~4.col' '~5.col' '~6.col' '~7.col')

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-e2e-$E2E_NAME.XXXXXX")
APPDIR=$E2E_TMP/app      # the program's own folder
RUNDIR=$E2E_TMP/cwd      # its working folder, which must stay empty
EXPECT=$E2E_TMP/expect   # expected files, written by the tests
mkdir -p "$APPDIR" "$RUNDIR" "$EXPECT" "$E2E_TMP/home" "$E2E_TMP/run"
chmod 700 "$E2E_TMP/run"
PROGRAM_FILE=wMorvane  # the program's file name in its folder
# The program keeps no table in the system's temporary folder ($TMPDIR, else /tmp), where archive
# managers unpack; the program's folder here lies in /tmp, so its session gets a temporary folder
# of its own.
export TMPDIR=$E2E_TMP/tmp
mkdir -p "$TMPDIR"
chmod 1777 "$TMPDIR"
cp "$WM_BIN" "$APPDIR/$PROGRAM_FILE"

# A private desktop session: nothing of the caller's settings or desktop leaks in.
export HOME=$E2E_TMP/home XDG_RUNTIME_DIR=$E2E_TMP/run
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
USER_DATA=$XDG_DATA_HOME  # where a program that cannot write beside itself keeps its table
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE DESKTOP_SESSION SESSION_MANAGER \
      QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 NO_AT_BRIDGE=1

E2E_PIDS=()      # stopped in reverse order at exit
APP_PID=""
APP_RC=""
KEY_GAP_MS=40   # between keys of one key() call
TYPE_GAP_MS=30  # between the letters of type_text
WID=""
XVFB_PID=""
OPENBOX_PID=""
CLIP_PID=""
CLIP_N=0

note() { echo "-- $*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds; false on timeout.
wait_until() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# on_cleanup COMMAND: runs COMMAND (eval'd) at exit after every process is stopped and before
# the temporary folder goes, e.g. to unmount something in it. Use this instead of another trap.
E2E_CLEANUP=()
on_cleanup() { E2E_CLEANUP+=("$1"); }

e2e_cleanup() {
    local rc=$?
    set +e
    trap '' PIPE   # a reader that went away must not cut the clean-up short
    if [ $rc -ne 0 ] && [ $rc -ne 77 ]; then
        echo "== $E2E_NAME failed (exit $rc); folder $E2E_TMP" >&2
        if [ -n "$XVFB_PID" ] && [ -n "${DISPLAY:-}" ]; then
            import -window root "$E2E_OUT/$E2E_NAME-failure.png" >/dev/null 2>&1 &&
                echo "   screen at failure: $E2E_OUT/$E2E_NAME-failure.png" >&2
        fi
        if [ -n "$XVFB_PID" ] && [ -n "${DISPLAY:-}" ]; then
            echo "-- windows on $DISPLAY:" >&2
            xwininfo -root -children 2>&1 | grep -E '^ +0x' | sed 's/^ */   /' >&2
        fi
        if [ -n "$APP_PID" ]; then
            kill -0 "$APP_PID" 2>/dev/null && echo "-- the program (pid $APP_PID) is running" >&2 ||
                echo "-- the program (pid $APP_PID) has ended" >&2
        fi
        if [ -s "$E2E_TMP/app.log" ]; then
            echo "-- program output:" >&2
            sed 's/^/   /' "$E2E_TMP/app.log" >&2
        fi
        echo "-- files in the program folder:" >&2
        ls -la "$APPDIR" >&2
    fi
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null
    done
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        local p=${E2E_PIDS[i]} n=0
        while kill -0 "$p" 2>/dev/null && [ $n -lt 40 ]; do
            sleep 0.05
            n=$((n + 1))
        done
        kill -9 "$p" 2>/dev/null
        wait "$p" 2>/dev/null
    done
    local c
    for c in "${E2E_CLEANUP[@]}"; do
        eval "$c"
    done
    if [ "${E2E_KEEP:-0}" = 1 ]; then
        echo "kept: $E2E_TMP" >&2
    else
        rm -rf "$E2E_TMP"
    fi
    exit $rc
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# skip_test WHY: this test cannot run here; CTest shows it skipped (SKIP_RETURN_CODE 77).
skip_test() {
    echo "SKIP: $*" >&2
    exit 77
}

track() { E2E_PIDS+=("$1"); }

# ---------------------------------------------------------------- display and window manager

start_display() {
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x800x24}" -nolisten tcp -noreset 3>"$E2E_TMP/displayfd" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    track "$XVFB_PID"
    wait_until 20 grep -q '^[0-9][0-9]*$' "$E2E_TMP/displayfd" || {
        cat "$E2E_TMP/xvfb.log" >&2
        fail "Xvfb did not start"
    }
    export DISPLAY=":$(head -1 "$E2E_TMP/displayfd")"
    # While the server that held this display number before is still going away, a client may
    # reach it instead of ours; a window manager that did so dies with it. So the manager must
    # be seen on our server, under its own PID, and is started again otherwise.
    local attempt
    for attempt in 1 2 3; do
        openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
        OPENBOX_PID=$!
        track "$OPENBOX_PID"
        wait_until 10 wm_running && sleep 0.2 && wm_running && return 0
        kill "$OPENBOX_PID" 2>/dev/null || true
        note "openbox did not come up on $DISPLAY (attempt $attempt)"
    done
    fail "openbox did not start on $DISPLAY"
}

# Our openbox runs on our display and is ready to manage windows.
wm_running() {
    kill -0 "$OPENBOX_PID" 2>/dev/null &&
        xprop -root _OPENBOX_PID 2>/dev/null | grep "= $OPENBOX_PID\$" >/dev/null &&
        xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep '^_NET_CLIENT_LIST_STACKING(WINDOW)' >/dev/null
}

# ---------------------------------------------------------------- files

# put_lines FILE LINE...: writes the lines as cp1251 with CR LF after each (the tests are UTF-8).
put_lines() {
    local file=$1
    shift
    if [ $# -eq 0 ]; then
        : >"$file"
    else
        printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP1251 >"$file"
    fi
}

# put_table DIR ROWS...: writes the eight column files; each row is "c0|c1|...|c7", row 0 first.
put_table() {
    local dir=$1
    shift
    local c
    for c in 0 1 2 3 4 5 6 7; do
        local lines=() row
        for row in "$@"; do
            local cells
            IFS='|' read -r -a cells <<<"$row|"
            lines+=("${cells[c]:-}")
        done
        put_lines "$dir/${COLUMN_FILES[c]}" "${lines[@]}"
    done
}

CAPTIONS='N|NameShip|Count|MassShip|MassDrive|TechDrive|Speed|Text'

# show_eol: marks line ends for diffs, CR as ^M and the end as $, and keeps UTF-8 readable.
show_eol() { sed -e 's/\r$/^M/' -e 's/$/$/'; }

# expect_file NAME EXPECTED_FILE: byte comparison, with a readable diff on failure.
expect_file() {
    local name=$1 want=$2 got=$APPDIR/$1
    [ -f "$got" ] || fail "$name was not written"
    if ! cmp -s "$want" "$got"; then
        echo "-- $name differs (expected, then written; shown as UTF-8, CR as ^M):" >&2
        diff <(iconv -f CP1251 -t UTF-8 "$want" | show_eol) <(iconv -f CP1251 -t UTF-8 "$got" | show_eol) >&2 || true
        fail "$name is not as expected"
    fi
}

# expect_table ROWS...: compares all eight column files with the rows given like put_table's.
expect_table() {
    mkdir -p "$EXPECT/table"
    put_table "$EXPECT/table" "$@"
    local c bad=0
    for c in 0 1 2 3 4 5 6 7; do
        (expect_file "${COLUMN_FILES[c]}" "$EXPECT/table/${COLUMN_FILES[c]}") || bad=1
    done
    [ $bad -eq 0 ] || fail "the column files do not hold the expected table"
}

# ini_section FILE SECTION: the "key=value" lines of one section of a cp1251 ini file, as UTF-8.
ini_section() {
    iconv -f CP1251 -t UTF-8 "$1" | tr -d '\r' | awk -v s="[$2]" '
        /^\[/ { on = ($0 == s); next }
        on && /=/ { print }'
}

# ---------------------------------------------------------------- the program

# start_app: starts the program in its folder (working folder elsewhere) and waits for its window.
start_app() {
    launch_app
    find_main_window
}

launch_app() {
    (cd "$RUNDIR" && exec "$APPDIR/$PROGRAM_FILE") >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    track "$APP_PID"
    WID=""
}

# How long the main window may take to come up.
WINDOW_WAIT=20
main_window_shown() {
    WID=$(xdotool search --onlyvisible --name "$CAPTION_RE" 2>/dev/null | sed -n 1p) || true
    [ -n "$WID" ]
}
find_main_window() {
    WID=""
    wait_until "$WINDOW_WAIT" main_window_shown || true
    [ -n "$WID" ] || fail "no window captioned \"$CAPTION\" appeared"
    local name
    name=$(window_title "$WID")
    [ "$name" = "$CAPTION" ] || fail "window caption is \"$name\", not \"$CAPTION\""
    timeout 5 xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
    wait_until 10 window_is_active "$WID" || fail "the main window did not get the input focus"
}

# window_title WINDOW: the caption as the window manager shows it (UTF-8 name, else WM_NAME decoded).
window_title() {
    local out
    out=$(xprop -id "$1" _NET_WM_NAME 2>/dev/null) || true
    [[ $out == *' = "'* ]] || out=$(xprop -id "$1" WM_NAME 2>/dev/null) || true
    out=${out#* = \"}
    printf '%s' "${out%\"}"
}

window_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# The first timer tick moves the focus into the grid half a second after the window is made. The
# grid then draws a frame round its current cell (the grid's one coloured area): the top edge of
# that area differs from the line two pixels inside it, which is the same colour without the focus.
# A poll, since a loaded machine, the sanitizer build or Wine may take seconds over it.
# A window on a Wayland compositor's own protocol has no X window (WID is empty) to take a
# picture of: there the wait stays three times the half second.
FIRST_TICK_WAIT=60
wait_first_tick() {
    if [ -z "${WID:-}" ]; then
        sleep 1.5
        return
    fi
    wait_until "$FIRST_TICK_WAIT" grid_has_focus || {
        grid_has_focus >&2 || true
        fail "no frame round the grid's current cell within $FIRST_TICK_WAIT s:" \
            "the first tick did not put the focus into the grid"
    }
}

# grid_has_focus: a picture of the window shows the frame round the current cell (see above).
grid_has_focus() {
    import -window "$WID" png:- >"$E2E_TMP/focus-probe.png" 2>"$E2E_TMP/focus-probe.log" || {
        echo "no picture of the window: $(head -1 "$E2E_TMP/focus-probe.log")"
        return 1
    }
    current_cell_framed "$E2E_TMP/focus-probe.png"
}

# current_cell_framed PICTURE: the upper part of the client area, where the grid's first rows are at
# every scale, holds a coloured area, the current cell, whose top edge differs from its inside
# along a third of its width or more.
current_cell_framed() {
    convert "$1" -crop 100%x45%+0+0 +repage -depth 8 txt:- | awk -F'[,:() ]+' '
        NR > 1 {
            x = $1; y = $2; px[x, y] = $3 "," $4 "," $5
            hi = $3; lo = $3
            if ($4 > hi) hi = $4; if ($5 > hi) hi = $5
            if ($4 < lo) lo = $4; if ($5 < lo) lo = $5
            if (hi - lo > 60) {
                if (!n++) { x0 = x1 = x; y0 = y1 = y }
                if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y
            }
        }
        END {
            if (n < 50) { print "no current cell drawn near the top of the grid"; exit 1 }
            for (x = x0 + 2; x <= x1 - 2; x++) { w++; if (px[x, y0] != px[x, y0 + 2]) framed++ }
            printf "current cell at %d,%d to %d,%d: framed along %d of %d pixels\n",
                x0, y0, x1, y1, framed, w
            exit !(framed * 3 > w)  # a dotted frame (Windows) differs at every other pixel
        }'
}

app_running() { kill -0 "$APP_PID" 2>/dev/null; }

# close_app: closes the main window through the window manager and waits for the process to end.
close_app() {
    app_running || fail "the program is no longer running before it was closed"
    wmctrl -i -c "$WID"
    wait_until 20 app_not_running || fail "the program did not end after its window was closed"
    APP_RC=0
    wait "$APP_PID" || APP_RC=$?
    clean_exit "$APP_RC" || fail "the program ended with exit status $APP_RC"
}
app_not_running() { ! app_running; }
# clean_exit STATUS: whether the program's exit status, after its window was closed, is a clean end.
clean_exit() { [ "$1" -eq 0 ]; }

# The client area's size, refreshed on every call.
client_size() {
    local g
    g=$(xdotool getwindowgeometry --shell "$WID")
    WIDTH=$(sed -n 's/^WIDTH=//p' <<<"$g")
    HEIGHT=$(sed -n 's/^HEIGHT=//p' <<<"$g")
}

# click_client X Y [BUTTON]: a real click at a pixel of the main window's client area.
click_client() {
    xdotool mousemove --window "$WID" "$1" "$2" sleep 0.05 click "${3:-1}"
}

# click_panel X Y [BUTTON]: a click inside the bottom bar, which is the last 26 pixels of the client.
click_panel() {
    client_size
    click_client "$1" $((HEIGHT - 26 + $2)) "${3:-1}"
}

click_calc() { click_panel $((48 + 11)) $((2 + 11)); }      # the calculation button
click_about() { click_panel $((16 + 11)) $((2 + 11)); }     # the about button
click_watch() { click_panel $((80 + 7)) $((5 + 8)); }       # the watch check box (its box)

# The delay field set to $1 ms, then the watch switched on (which empties the clipboard).
watch_on_at() {
    click_panel $((248 + 20)) $((2 + 11))
    sleep 0.2
    key ctrl+a
    type_text "$1"
    click_watch
    sleep 1
}

# A right click inside the grid: the middle of the client area lies in the table below its rows.
grid_popup() {
    client_size
    click_client $((WIDTH / 3)) $((HEIGHT / 2)) 3
}

key() { xdotool key --clearmodifiers --delay "$KEY_GAP_MS" "$@"; }
# dialog_path PATH: PATH as it is typed into the program's file dialog.
dialog_path() { printf '%s' "$1"; }
type_text() { xdotool type --clearmodifiers --delay "$TYPE_GAP_MS" "$1"; }
# type_row CELLS...: fills the current row from column 1 on, then moves back to column 1.
type_row() {
    local cell first=1 i
    for cell in "$@"; do
        [ $first = 1 ] || key Right
        first=0
        type_text "$cell"
        key Return
    done
    for ((i = 1; i < $#; i++)); do key Left; done
}

# ---------------------------------------------------------------- windows besides the main one

# Visible top-level windows of the program, other than the main window (dialogs, popup menus).
other_windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        [ "$w" != "$WID" ] && echo "$w"
    done
    return 0
}
window_gone() { ! xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -x "$1" >/dev/null; }
has_other_window() { [ -n "$(other_windows)" ]; }
no_other_window() { [ -z "$(other_windows)" ]; }

# The program's visible dialog windows (message boxes, the about box, the save dialog).
dialog_windows() {
    local w
    for w in $(other_windows); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep _NET_WM_WINDOW_TYPE_DIALOG >/dev/null && echo "$w"
    done
    return 0
}
has_dialog() { [ -n "$(dialog_windows)" ]; }

# wait_dialog [SECONDS]: waits for a dialog window of the program, gives it the focus, prints its id.
wait_dialog() {
    wait_until "${1:-10}" has_dialog || fail "no dialog window appeared"
    local d
    d=$(dialog_windows | tail -1)
    wait_until 5 window_is_active "$d" || {
        timeout 5 xdotool windowactivate --sync "$d" >/dev/null 2>&1 || true
        wait_until 5 window_is_active "$d" || fail "the dialog did not get the focus"
    }
    echo "$d"
}

# wait_popup: waits for the grid's popup menu (a window of the program that is no dialog).
wait_popup() {
    wait_until 10 has_other_window || fail "the popup menu did not open"
    sleep 0.2
}

# wait_no_dialog [SECONDS]: every dialog is gone and the main window has the focus again.
wait_no_dialog() {
    wait_until "${1:-10}" no_other_window || fail "a dialog window stayed open"
    wait_until 5 window_is_active "$WID" || fail "the main window did not get the focus back"
}

# dialog_text WINDOW: the message of a message box, taken from its selectable label through the
# X primary selection (a triple click selects the label's text).
dialog_text() {
    local d=$1 g h w y
    g=$(xdotool getwindowgeometry --shell "$d")
    w=$(sed -n 's/^WIDTH=//p' <<<"$g")
    h=$(sed -n 's/^HEIGHT=//p' <<<"$g")
    for ((y = 12; y < h / 2; y += 6)); do
        xdotool mousemove --window "$d" $((w / 2)) "$y" click --repeat 3 --delay 80 1
        sleep 0.15
        local t
        t=$(xclip -o -selection primary 2>/dev/null) || true
        if [ -n "$t" ]; then
            printf '%s' "$t"
            return 0
        fi
    done
    return 0
}

# expect_message TEXT [SECONDS]: a message box with TEXT opens; Enter closes it.
expect_message() {
    local d text
    d=$(wait_dialog "${2:-10}")
    text=$(dialog_text "$d")
    [ "$text" = "$1" ] || fail "the message box says \"$text\", expected \"$1\""
    key Return
    wait_no_dialog
}

# expect_error_naming FILE: an error box whose message names FILE opens; Enter closes it.
expect_error_naming() {
    local d text
    d=$(wait_dialog)
    text=$(dialog_text "$d")
    [[ $text == *"$1"* ]] || fail "the error box says \"$text\", which does not name $1"
    key Return
    wait_until 10 window_gone "$d" || fail "the error box stayed open"
}

# ---------------------------------------------------------------- the clipboard

# offer_clipboard_file FILE [TARGET]: another process takes the clipboard and offers the file's
# bytes under TARGET alone (default UTF8_STRING), as a desktop program would; it ends by itself
# when another owner takes over or the clipboard is emptied. CLIP_PID names it.
offer_clipboard_file() {
    local file=$1 target=${2:-UTF8_STRING}
    CLIP_N=$((CLIP_N + 1))
    local log=$E2E_TMP/xclip.$CLIP_N.log
    xclip -quiet -selection clipboard -t "$target" -i "$file" >/dev/null 2>"$log" &
    CLIP_PID=$!
    track "$CLIP_PID"
    wait_until 30 grep -q 'Waiting for selection requests' "$log" || fail "xclip did not take the clipboard"
}

# offer_clipboard TEXT [TARGET]: the same for a text (UTF-8).
offer_clipboard() {
    local file=$E2E_TMP/offer.$((CLIP_N + 1))
    printf '%s' "$1" >"$file"
    offer_clipboard_file "$file" "${2:-UTF8_STRING}"
}

clip_running() { kill -0 "$CLIP_PID" 2>/dev/null; }
clip_gone() { ! clip_running; }

# wait_clipboard_taken [SECONDS]: the program has read and emptied the clipboard (its owner lost it).
wait_clipboard_taken() {
    wait_until "${1:-5}" clip_gone || fail "the clipboard was not emptied within ${1:-5} s (its owner still holds it)"
    wait "$CLIP_PID" 2>/dev/null || true
}

# The clipboard offers nothing: reading it fails or gives no text.
clipboard_empty() {
    local t
    t=$(xclip -o -selection clipboard 2>/dev/null) || return 0
    [ -z "$t" ]
}
expect_clipboard_empty() { clipboard_empty || fail "the clipboard still offers text"; }

# The viewer's header line.
VIEWER_HEADER='GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE'

# crlf LINE...: the lines joined with CR LF, as the viewer puts them on the clipboard.
crlf() { printf '%s\r\n' "$@"; }

# filled_row N: an empty data row numbered N as the close leaves it (blank cells filled).
filled_row() { printf '%s|-|0|0|0|0|0|-' "$1"; }

# cruiser_copy GROUP: the viewer's copy of one cruiser of group GROUP, with Russian names, in
# $E2E_TMP/rows.GROUP.txt; prints that path. The Wine tests copy it in every clipboard form.
cruiser_copy() {
    local file=$E2E_TMP/rows.$1.txt
    crlf "$VIEWER_HEADER" "$1 5 Крейсер 99.5 2.5 0.5 12.5 Флот IN_ORBIT Таврена" >"$file"
    echo "$file"
}

# expect_copied_rows COUNT GROUP...: COUNT copies of cruiser_copy were made, one per GROUP, and the
# table the close saved holds the first, empty row, then one row per copy in that order.
expect_copied_rows() {
    local count=$1 n=1 g
    shift
    [ $# -eq "$count" ] || fail "$# copies made, $count expected"
    local expected=("$CAPTIONS" "$(filled_row 1)")
    for g in "$@"; do
        n=$((n + 1))
        expected+=("$n|Крейсер|5|100.000|25.000|2.5|12.5|Таврена Grp=$g  [IN_ORBIT]  Fleet=Флот")
    done
    expect_table "${expected[@]}"
}

# expect_files_exactly NAME...: the program folder holds these files and nothing else.
expect_files_exactly() {
    local want got
    want=$(printf '%s\n' "$@" | LC_ALL=C sort)
    got=$(cd "$APPDIR" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
    [ "$got" = "$want" ] || {
        diff <(echo "$want") <(echo "$got") >&2 || true
        fail "the program folder holds other files than expected"
    }
}

# expect_ini_bytes LINE...: wMorvane.ini byte for byte (cp1251, CR LF), but for the value of
# DateClosePrg, which the expected line gives as "DateClosePrg=*" and which must not be empty.
expect_ini_bytes() {
    local ini=$APPDIR/wMorvane.ini
    [ -f "$ini" ] || fail "wMorvane.ini was not written"
    grep -qa $'^DateClosePrg=[^\r]' "$ini" || fail "DateClosePrg has no value"
    put_lines "$EXPECT/wMorvane.ini" "$@"
    sed 's/^DateClosePrg=[^\r]*/DateClosePrg=*/' "$ini" >"$EXPECT/wMorvane.ini.masked"
    if ! cmp -s "$EXPECT/wMorvane.ini" "$EXPECT/wMorvane.ini.masked"; then
        echo "-- wMorvane.ini differs (expected, then written; CR as ^M):" >&2
        diff <(iconv -f CP1251 -t UTF-8 "$EXPECT/wMorvane.ini" | show_eol) \
             <(iconv -f CP1251 -t UTF-8 "$EXPECT/wMorvane.ini.masked" | show_eol) >&2 || true
        fail "wMorvane.ini is not as expected"
    fi
}

# The authors' lines the program writes into the settings file and the report.
PRODUCT_COPYRIGHT='(c) 2002 Tavrena Team'
PRODUCT_WEB='tavrena.example.org/wmorvane/'

# The COMMON section as the close writes it, for expect_ini_bytes.
common_lines() {
    printf '%s\n' '[COMMON]' 'Vornex=for Tavrena' 'NamePrg=wMorvane' 'Version=1.3  (03.11.2002)' \
        'AnyInfo=Use with Vexar via Clipboard' "(c)=$PRODUCT_COPYRIGHT" "http=$PRODUCT_WEB" \
        'DateClosePrg=*'
}

# make_report NAME: the grid's popup menu's report item ("Результат - в текст файл."), then NAME
# typed into the save dialog.
make_report() {
    grid_popup
    wait_popup
    key Up Up Return           # from the bottom: "Очистить ВСЮ таблицу", then the report item
    wait_dialog >/dev/null
    key ctrl+a
    type_text "$1"
    # Return is let go only once the dialog has gone: on a loaded machine Wine's file dialog can list
    # the folder again after it has acted on the key, and its suggestion list then shows the new file
    # in a window of its own that outlives the dialog. The key does not repeat while it is held.
    xset r off
    xdotool keydown Return
    wait_until 10 no_other_window || true  # wait_no_dialog below says what stayed
    xdotool keyup Return
    xset r on
    wait_no_dialog
}

# product_text NAME: one of the program's own lines (copyright, web address) from its source.
product_text() {
    local v
    v=$(sed -n "s/.*$1\[\] = \"\(.*\)\";.*/\1/p" "$SRC_DIR/text/product.h")
    [ -n "$v" ] || fail "$1 not found in text/product.h"
    printf '%s' "$v"
}

# ini_value SECTION KEY
ini_value() { ini_section "$APPDIR/wMorvane.ini" "$1" | sed -n "s/^$2=//p" | sed -n 1p; }

# Another program (xclip) takes the clipboard and offers a picture (image/png) only;
# PICTURE_PID is its process. The picture is $E2E_TMP/picture.png, made on first use.
picture_owner() {
    [ -f "$E2E_TMP/picture.png" ] || convert -size 64x64 xc:steelblue "$E2E_TMP/picture.png"
    xclip -quiet -selection clipboard -t image/png -i "$E2E_TMP/picture.png" >/dev/null 2>"$E2E_TMP/xclip-picture.log" &
    PICTURE_PID=$!
    track "$PICTURE_PID"
    wait_until 10 grep -q 'Waiting for selection requests' "$E2E_TMP/xclip-picture.log" || fail "xclip did not take the clipboard"
}

# Another system's program under the same harness (tests/windows/platform.sh).
if [ -n "${WM_E2E_PLATFORM:-}" ]; then source "$WM_E2E_PLATFORM"; fi

# ---------------------------------------------------------------- the accessibility bus

# start_accessibility_bus: a private D-Bus session with the AT-SPI bus and its registry, as a
# desktop starts them for a screen reader; the program started afterwards speaks on it (Qt's
# bridge always on). Fails when the bus does not come up: nothing could be read otherwise.
ATSPI_READER=$SRC_DIR/tests/e2e/atspi_reader.py
start_accessibility_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || fail "$launcher is missing (Debian package at-spi2-core)"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (Debian package python3-pyatspi)"
    dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/dbus-address" >"$E2E_TMP/dbus.log" 2>&1 &
    track $!
    wait_until 10 test -s "$E2E_TMP/dbus-address" || fail "the private D-Bus session did not start"
    export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_TMP/dbus-address")
    "$launcher" --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
    track $!
    a11y_bus_up() {
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
            grep 'string "unix:' >/dev/null
    }
    wait_until 10 a11y_bus_up || {
        cat "$E2E_TMP/at-spi.log" >&2
        fail "the accessibility bus (at-spi-bus-launcher) did not start"
    }
    unset NO_AT_BRIDGE
    export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# atspi COMMAND ARGS...: what a reader reads of the running program (tests/e2e/atspi_reader.py).
atspi() { /usr/bin/python3 "$ATSPI_READER" "$1" "$APP_PID" "${@:2}"; }

# ---------------------------------------------------------------- the screen reader

# start_orca: Orca on the accessibility bus (start_accessibility_bus first), in Russian as a
# Russian player runs it, speaking through a speech-dispatcher of its own whose output module
# appends each utterance as a line to $SPOKEN instead of sounding it (there is no sound server:
# audio goes to ALSA's null device). Orca keeps its settings in this test's folder: no key echo,
# no braille. Fails when Orca does not speak its greeting.
SPOKEN=""
start_orca() {
    command -v orca >/dev/null || fail "orca is missing (Debian package orca)"
    command -v speech-dispatcher >/dev/null || fail "speech-dispatcher is missing (Debian package speech-dispatcher)"
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "start_orca needs start_accessibility_bus first"
    local sd=$E2E_TMP/speechd prefs=$E2E_TMP/orca
    mkdir -p "$sd/modules" "$prefs" "$XDG_RUNTIME_DIR/speech-dispatcher"
    SPOKEN=$E2E_TMP/spoken.txt
    : >"$SPOKEN"
    cat >"$sd/speechd.conf" <<'CONF'
AddModule "textfile" "sd_generic" "textfile.conf"
DefaultModule textfile
LanguageDefaultModule "ru" "textfile"
LanguageDefaultModule "en" "textfile"
DefaultLanguage "ru"
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
    cat >"$sd/modules/textfile.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $SPOKEN"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
DefaultVoice "ru"
CONF
    local socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
    speech-dispatcher -s -t 0 -C "$sd" -L "$sd" -S "$socket" >"$sd/out.log" 2>&1 &
    track $!
    wait_until 10 test -S "$socket" || {
        cat "$sd/out.log" >&2
        fail "speech-dispatcher did not start"
    }
    export SPEECHD_ADDRESS=unix_socket:$socket
    cat >"$prefs/user-settings.conf" <<'CONF'
{
  "general": {"enableSpeech": true, "enableKeyEcho": false, "enableBraille": false,
              "enableBrailleMonitor": false, "enableSound": false, "enableTutorialMessages": false,
              "speechServerFactory": "speechdispatcherfactory", "firstStart": false},
  "profiles": {"default": {"profile": ["Default", "default"], "enableKeyEcho": false,
                           "enableBraille": false, "enableSound": false}},
  "pronunciations": {}, "keybindings": {}
}
CONF
    # Orca's debug log (E2E_ORCA_DEBUG=1) slows it so much that it drops events.
    local debug=()
    [ "${E2E_ORCA_DEBUG:-0}" = 1 ] && debug=(--debug-file "$E2E_TMP/orca-debug.out")
    LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru orca -u "$prefs" "${debug[@]}" >"$E2E_TMP/orca.log" 2>&1 &
    ORCA_PID=$!
    track "$ORCA_PID"
    wait_until 30 test -s "$SPOKEN" || {
        tail -20 "$E2E_TMP/orca.log" >&2
        fail "Orca did not start speaking"
    }
    sleep 1
}

# heard_from LINE: what Orca has said since line LINE of $SPOKEN (spoken_lines before an action).
spoken_lines() { wc -l <"$SPOKEN"; }
heard_from() { tail -n +"$(($1 + 1))" "$SPOKEN"; }
# expect_heard SECONDS LINE TEXT...: each TEXT is said (as part of a line) after line LINE.
expect_heard() {
    local seconds=$1 from=$2 text
    shift 2
    for text in "$@"; do
        wait_until "$seconds" eval 'heard_from "$from" | grep -iF -- "$text" >/dev/null' || {
            echo "-- heard:" >&2
            heard_from "$from" | sed 's/^/   /' >&2
            fail "Orca did not say \"$text\""
        }
    done
}
