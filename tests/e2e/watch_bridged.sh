#!/usr/bin/env bash
# The watch in a Wayland session, the program an X11 client on Xwayland: copies made by a Wayland
# program (wl-copy) reach it through the compositor's bridge (sway, headless). There the same
# text is never pasted twice in a row by the watch, however late it comes again; other text is
# pasted at once; Shift+F5 pastes the same text all the same. Sway does not run as root: the
# session, the program and every X11 and Wayland tool run as the user nobody.
source "$(dirname "$0")/lib.sh"

NOBODY=65534
SESSION=$E2E_TMP/session   # nobody's home and runtime folder
mkdir -p "$SESSION/home" "$SESSION/run"
chmod 755 "$E2E_TMP"
chmod 700 "$SESSION/run"
chown -R "$NOBODY:$NOBODY" "$SESSION" "$APPDIR" "$RUNDIR"
printf '%s\n' 'xwayland enable' 'output HEADLESS-1 resolution 1280x800' >"$SESSION/config"
chmod 644 "$SESSION/config"

WL_DISPLAY=wayland-1
X_DISPLAY=""

# NOBODY_RUN COMMAND...: runs COMMAND as nobody in the session (the display once it is known),
# in this process: started in the background, $! is the command's own PID.
nobody_run() {
    NOBODY_RUN=(setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups
        env -i PATH=/usr/bin:/bin HOME="$SESSION/home" XDG_RUNTIME_DIR="$SESSION/run" TMPDIR="$TMPDIR" LANG=C.UTF-8
        WAYLAND_DISPLAY=$WL_DISPLAY ${X_DISPLAY:+DISPLAY=$X_DISPLAY} QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0
        NO_AT_BRIDGE=1)
}
nobody_run
as_nobody() { "${NOBODY_RUN[@]}" "$@"; }
# Xwayland lets in clients of the user who runs it only: the harness's X11 tools run as nobody.
xdotool() { as_nobody xdotool "$@"; }
xclip() { as_nobody xclip "$@"; }
xprop() { as_nobody xprop "$@"; }
import() { as_nobody import "$@"; }
# Sway closes a window on its own command (WM_DELETE_WINDOW); it knows no _NET_CLOSE_WINDOW.
wmctrl() { [ "$1 $2 $3" = "-i -c $WID" ] && as_nobody env SWAYSOCK="$SOCK" swaymsg "[id=$WID] kill" >/dev/null; }
# The harness's own runs xdotool under timeout, which knows no shell functions.
find_main_window() {
    main_window() { WID=$(xdotool search --onlyvisible --name "$CAPTION_RE" | sed -n 1p) && [ -n "$WID" ]; }
    wait_until 20 main_window || fail "no window captioned \"$CAPTION\" appeared"
    main_window
    wait_until 10 window_is_active "$WID" || fail "the main window did not get the input focus"
}

note "sway, headless, with Xwayland"
"${NOBODY_RUN[@]}" env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$SESSION/config" >"$E2E_TMP/sway.log" 2>&1 </dev/null &
track $!
sway_ready() { [ -S "$(ls "$SESSION"/run/sway-ipc.*.sock 2>/dev/null | sed -n 1p)" ] && [ -S "$SESSION/run/$WL_DISPLAY" ]; }
wait_until 15 sway_ready || { cat "$E2E_TMP/sway.log" >&2; fail "sway did not start"; }
SOCK=$(ls "$SESSION"/run/sway-ipc.*.sock | sed -n 1p)
as_nobody env SWAYSOCK="$SOCK" swaymsg exec "echo \$DISPLAY >$SESSION/display" >/dev/null
wait_until 10 test -s "$SESSION/display" || fail "sway did not tell its X11 display"
X_DISPLAY=$(cat "$SESSION/display")
nobody_run
note "Xwayland display $X_DISPLAY"

(cd "$RUNDIR" && exec "${NOBODY_RUN[@]}" "$APPDIR/wMorvane") >"$E2E_TMP/app.log" 2>&1 </dev/null &
APP_PID=$!
track "$APP_PID"
find_main_window
wait_first_tick
click_watch
sleep 0.5

# wl_copy TEXT: a Wayland program copies TEXT, and keeps offering it until another copy or an
# emptying takes its place; WL_COPY_PID is its process.
wl_copy() {
    printf '%s' "$1" | "${NOBODY_RUN[@]}" wl-copy --foreground >/dev/null 2>&1 &
    WL_COPY_PID=$!
    track "$WL_COPY_PID"
}
wl_copy_gone() { ! kill -0 "$WL_COPY_PID" 2>/dev/null; }
x11_holds() { clipboard_is_text "$1"; }

# taken: the watch took the copy: the emptying of the X11 clipboard reached the Wayland side and
# ended the copier, and the X11 clipboard is empty.
taken() {
    wait_until 10 wl_copy_gone || fail "the copy was not taken: the Wayland copier still offers it"
    expect_clipboard_empty
}

# left_alone TEXT: the copy came over the bridge (the X11 clipboard holds it), and after the
# watch's turns (ten polling delays after the change it heard of) it is still offered.
left_alone() {
    wait_until 10 x11_holds "$1" || fail "the copy did not come over the bridge"
    sleep 1   # ten polling delays
    x11_holds "$1" && ! wl_copy_gone || fail "the same text came through the bridge again and was taken"
}
clipboard_is_text() {
    local t
    t=$(xclip -o -selection clipboard 2>/dev/null) || return 1
    [ "$(printf '%s' "$t" | tr -d '\r')" = "$(printf '%s' "$1" | tr -d '\r')" ]
}

A=$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')
B=$(crlf "$VIEWER_HEADER" '7 3 Scout 10 1 0 20 F7 IN_SPACE Rx')

note "a copy through the bridge is pasted"
wl_copy "$A"
taken

note "the same rows copied again three seconds later are left alone"
sleep 3
wl_copy "$A"
left_alone "$A"

note "other rows are pasted at once"
wl_copy "$B"
taken

note "the same again, left alone; Shift+F5 pastes it"
wl_copy "$B"
left_alone "$B"
key shift+F5
wait_until 3 clipboard_empty || fail "Shift+F5 did not take the text"
sleep 0.5
no_other_window || fail "a message box came up"

close_app
expect_table "$CAPTIONS" "$(filled_row 1)" \
    '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '3|Scout|3|10.000|10.000|1|20|Rx Grp=7  [IN_SPACE]  Fleet=F7' \
    '4|Scout|3|10.000|10.000|1|20|Rx Grp=7  [IN_SPACE]  Fleet=F7'
note "through the bridge one copy gives one paste; Shift+F5 pastes again"
