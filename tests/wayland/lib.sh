# Harness of the tests on real Wayland compositors, sourced by each test script after the
# end-to-end harness (../e2e/lib.sh), whose folders, process tracking, waits and file checks
# it reuses.
#
# Each test starts one compositor with its Xwayland and gives the program the environment a
# desktop session gives: WAYLAND_DISPLAY, DISPLAY of the Xwayland, XDG_SESSION_TYPE=wayland,
# XDG_RUNTIME_DIR, a session bus, and no QT_QPA_PLATFORM. Keys go in the way each compositor
# takes them: sway (headless) from a virtual keyboard (wtype), kwin_wayland, mutter and weston
# (nested in an Xvfb of their own) from XTEST keys on that Xvfb (xdotool).
#
# The clipboard is watched from a stand-in for the viewer (viewer.py), a GTK 3 window that
# holds the focus, copies on Ctrl+C and logs when text appears on and leaves the clipboard.

WL_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=/usr/bin/python3   # the system's, which has the GTK bindings

# The session a desktop gives; the user has not chosen a Qt platform.
unset QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland

WL_NAME=""        # the compositor and its version, for the results
WL_HOST=""        # the Xvfb display a nested compositor draws on
WL_PID=""
WL_FAILED=()      # failed checks, reported together at the end
WL_RESULTS=()     # one line per copy, printed at the end
VIEWER_N=0
VIEWER_PIDS=()

# soft_fail TEXT: records a failed check and goes on, so that every case is measured.
soft_fail() {
    echo "FAIL: $*" >&2
    WL_FAILED+=("$*")
}

# A failure screenshot is taken before the processes go.
wl_exit() {
    local rc=$?
    set +e
    if [ $rc -ne 0 ]; then
        if [ -n "$WL_HOST" ]; then
            import -display "$WL_HOST" -window root "$E2E_OUT/$E2E_NAME-failure.png" >/dev/null 2>&1 &&
                echo "   screen at failure: $E2E_OUT/$E2E_NAME-failure.png" >&2
        elif [ -n "${WAYLAND_DISPLAY:-}" ] && command -v grim >/dev/null; then
            timeout 5 grim "$E2E_OUT/$E2E_NAME-failure.png" >/dev/null 2>&1 &&
                echo "   screen at failure: $E2E_OUT/$E2E_NAME-failure.png" >&2
        fi
        if [ -n "${WL_PID:-}" ]; then
            kill -0 "$WL_PID" 2>/dev/null && echo "-- $WL_NAME (pid $WL_PID) is running" >&2 ||
                echo "-- $WL_NAME (pid $WL_PID) has ended" >&2
        fi
        local f
        for f in "$E2E_TMP"/compositor.log "$E2E_TMP"/viewer-*.log "$E2E_TMP"/wayland-reader.log; do
            [ -s "$f" ] || continue
            echo "-- $(basename "$f") (last lines):" >&2
            tail -n 15 "$f" | sed 's/^/   /' >&2
        done
    fi
    (exit $rc)
    e2e_cleanup
}
trap wl_exit EXIT

need() {
    local c
    for c in "$@"; do
        command -v "$c" >/dev/null || fail "$c is not installed (scripts/deps test installs it)"
    done
}

# ---------------------------------------------------------------- the session

# A session bus, as every desktop session has one (KWin and Mutter need it).
start_session_bus() {
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-address=3 3>"$E2E_TMP/bus.address" >"$E2E_TMP/bus.log" 2>&1 &
    track $!
    wait_until 10 test -s "$E2E_TMP/bus.address" || fail "the session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
}

# The compositor runs this as its first client: it writes down the session's displays and then
# stays until the test script ends (Mutter ends its session when this command ends).
write_session_script() {
    cat >"$E2E_TMP/session.sh" <<EOF
#!/bin/sh
{ echo "DISPLAY=\$DISPLAY"; echo "XAUTHORITY=\${XAUTHORITY:-}"; echo "WAYLAND_DISPLAY=\$WAYLAND_DISPLAY"; } >"$E2E_TMP/session.tmp"
mv "$E2E_TMP/session.tmp" "$E2E_TMP/session.env"
exec tail --pid=$$ -f /dev/null
EOF
    chmod 755 "$E2E_TMP/session.sh"
}

# Takes DISPLAY and XAUTHORITY of the compositor's Xwayland from what session.sh wrote.
read_session() {
    wait_until 30 test -s "$E2E_TMP/session.env" || fail "$WL_NAME did not run its first client within 30 s"
    local d a
    d=$(sed -n 's/^DISPLAY=//p' "$E2E_TMP/session.env")
    a=$(sed -n 's/^XAUTHORITY=//p' "$E2E_TMP/session.env")
    [ -n "$d" ] || fail "$WL_NAME gave its clients no DISPLAY: no Xwayland"
    export DISPLAY=$d
    if [ -n "$a" ]; then export XAUTHORITY=$a; else unset XAUTHORITY; fi
    wait_until 30 xdpyinfo_quiet || fail "the Xwayland of $WL_NAME ($DISPLAY) does not answer"
}
xdpyinfo_quiet() { xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || xwininfo -root >/dev/null 2>&1; }

wayland_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; }

# A plain Xvfb for a nested compositor (no window manager: keys go to the window that has the X
# input focus).
start_host_display() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$E2E_TMP/host.displayfd" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    track $!
    wait_until 20 grep -q '^[0-9][0-9]*$' "$E2E_TMP/host.displayfd" || fail "Xvfb did not start"
    WL_HOST=":$(head -1 "$E2E_TMP/host.displayfd")"
}

# focus_host_window NAME_RE: the nested compositor's window on the Xvfb gets the X input focus.
# (Its name may be set as _NET_WM_NAME only, which xdotool's search does not read.)
focus_host_window() {
    wait_until 30 host_window "$1" || fail "no window of $WL_NAME on the Xvfb"
    DISPLAY=$WL_HOST xdotool mousemove 0 0 windowfocus --sync "$(host_window "$1")" ||
        fail "the window of $WL_NAME did not get the X input focus"
}
host_window() {
    DISPLAY=$WL_HOST xwininfo -root -children 2>/dev/null |
        awk -v re="$1" '{ n = $0; sub(/^[^"]*"/, "", n); sub(/".*$/, "", n) } $1 ~ /^0x/ && n ~ re { print $1; f = 1; exit } END { exit !f }'
}

# sway: its headless backend, software rendering, Xwayland started at once. sway refuses to
# run as root: then it runs as nobody, with a runtime folder of its own, and the test's
# clients reach its socket through a link in theirs and its X display through xhost.
start_sway() {
    need sway swaymsg wtype Xwayland
    WL_NAME="sway $(sway --version | awk '{print $3}')"
    local runas=()
    SWAY_DIR=$(mktemp -d /tmp/wm-sway.XXXXXX)
    on_cleanup "rm -rf '$SWAY_DIR'"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:nogroup "$SWAY_DIR"
        runas=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    cat >"$SWAY_DIR/config" <<EOF
xwayland force
output HEADLESS-1 resolution 1280x800
exec echo "\$DISPLAY" >$SWAY_DIR/display.tmp && mv $SWAY_DIR/display.tmp $SWAY_DIR/display
EOF
    chmod 644 "$SWAY_DIR/config"
    env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR" XDG_RUNTIME_DIR="$SWAY_DIR" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${runas[@]}" sway -c "$SWAY_DIR/config" >"$E2E_TMP/compositor.log" 2>&1 &
    WL_PID=$!
    track "$WL_PID"
    wait_until 20 test -S "$SWAY_DIR/wayland-1" || fail "sway did not start (no wayland-1 socket): $(tail -3 "$E2E_TMP/compositor.log")"
    ln -s "$SWAY_DIR/wayland-1" "$XDG_RUNTIME_DIR/wayland-1"
    export WAYLAND_DISPLAY=wayland-1 XDG_CURRENT_DESKTOP=sway
    wait_until 10 test -S "$(sway_ipc)" || fail "sway offers no IPC socket"
    export SWAYSOCK
    SWAYSOCK=$(sway_ipc)
    wait_until 30 test -s "$SWAY_DIR/display" || fail "sway did not start its Xwayland"
    export DISPLAY
    DISPLAY=$(cat "$SWAY_DIR/display")
    [ -n "$DISPLAY" ] || fail "sway gave its clients no DISPLAY"
    unset XAUTHORITY
    if [ ${#runas[@]} -gt 0 ]; then
        wait_until 30 env "${runas[@]}" xhost "+si:localuser:$(id -un)" ||
            fail "xhost could not open the Xwayland of sway ($DISPLAY) to $(id -un)"
    fi
    wait_until 30 xdpyinfo_quiet || fail "the Xwayland of sway ($DISPLAY) does not answer"
    # The headless backend has no keyboard: a virtual one that stays connected gives the seat
    # its keyboard (and the windows their focus); each key sequence then comes from wtype.
    wtype -s 86400000 >/dev/null 2>&1 &
    track $!
    wait_until 10 sway_has_keyboard || fail "sway did not take the virtual keyboard"
    send_keys() { sway_keys "$@"; }
}
sway_ipc() { ls "$SWAY_DIR"/sway-ipc.*.sock 2>/dev/null | sed -n 1p; }
sway_has_keyboard() { swaymsg -t get_inputs -r | jq -e 'any(.[]; .type == "keyboard")'; }

# sway_keys KEY...: each KEY in xdotool's spelling (shift+Tab, ctrl+c, space).
sway_keys() {
    local args=() k mods m
    for k in "$@"; do
        IFS=+ read -r -a mods <<<"$k"
        local name=${mods[-1]}
        unset 'mods[-1]'
        for m in "${mods[@]}"; do args+=(-M "$m"); done
        args+=(-k "$name")
        for m in "${mods[@]}"; do args+=(-m "$m"); done
        args+=(-s 40)
    done
    wtype "${args[@]}"
}

# nested_up NAME TITLE: the compositor just started in the background on the host Xvfb is up,
# its session read, its window (TITLE) focused on the host; keys go to it through that Xvfb.
nested_up() {
    WL_PID=$!
    track "$WL_PID"
    wait_until 30 wayland_up || fail "$1 did not start: $(tail -3 "$E2E_TMP/compositor.log")"
    read_session
    focus_host_window "$2"
    send_keys() { DISPLAY=$WL_HOST xdotool key --delay 40 "$@"; }
}

# kwin_wayland nested in an Xvfb (its x11 backend), with its own Xwayland. The installed binary
# carries a file capability this kind of container refuses to execute; a copy runs without it.
start_kwin() {
    need kwin_wayland Xwayland xdotool
    cp --no-preserve=all /usr/bin/kwin_wayland "$E2E_TMP/kwin_wayland"
    chmod 755 "$E2E_TMP/kwin_wayland"
    WL_NAME="KWin $("$E2E_TMP/kwin_wayland" --version 2>/dev/null | awk '{print $2}')"
    start_host_display
    write_session_script
    export WAYLAND_DISPLAY=wayland-wm XDG_CURRENT_DESKTOP=KDE
    DISPLAY=$WL_HOST "$E2E_TMP/kwin_wayland" --x11-display "$WL_HOST" --xwayland --socket "$WAYLAND_DISPLAY" \
        --no-lockscreen --width 1280 --height 800 "$E2E_TMP/session.sh" >"$E2E_TMP/compositor.log" 2>&1 &
    nested_up kwin_wayland '^KDE Wayland Compositor'
}

# mutter as a Wayland compositor nested in an Xvfb, with its Xwayland.
start_mutter() {
    need mutter Xwayland xdotool
    WL_NAME="Mutter $(mutter --version | awk '{print $2; exit}')"
    start_host_display
    write_session_script
    export WAYLAND_DISPLAY=wayland-wm XDG_CURRENT_DESKTOP=GNOME
    DISPLAY=$WL_HOST MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x800 mutter --wayland --nested \
        --wayland-display="$WAYLAND_DISPLAY" --sm-disable -- "$E2E_TMP/session.sh" >"$E2E_TMP/compositor.log" 2>&1 &
    nested_up mutter '^mutter'
}

# Weston nested in an Xvfb (its x11 backend), with Xwayland; its first client comes from the
# autolaunch entry of its configuration.
start_weston() {
    need weston Xwayland xdotool
    WL_NAME="Weston $(weston --version | awk '{print $2}')"
    start_host_display
    write_session_script
    export WAYLAND_DISPLAY=wayland-wm XDG_CURRENT_DESKTOP=weston
    printf '[core]\nxwayland=true\n[shell]\nlocking=false\n[autolaunch]\npath=%s\n' "$E2E_TMP/session.sh" \
        >"$E2E_TMP/weston.ini"
    DISPLAY=$WL_HOST weston --backend=x11-backend.so --xwayland --socket="$WAYLAND_DISPLAY" \
        --width=1280 --height=800 --config="$E2E_TMP/weston.ini" >"$E2E_TMP/compositor.log" 2>&1 &
    nested_up weston '^Weston Compositor'
}

# start_compositor NAME: sway, kwin, mutter or weston; then the session environment is exported.
start_compositor() {
    need dbus-daemon xdotool xclip wl-copy jq import
    export NO_AT_BRIDGE=1
    start_session_bus
    case $1 in
      sway) start_sway ;;
      kwin) start_kwin ;;
      mutter) start_mutter ;;
      weston) start_weston ;;
      *) fail "unknown compositor $1" ;;
    esac
    case $1 in sway | kwin) start_wayland_reader ;; esac
    compositor_running || fail "$WL_NAME ended right after its start"
    note "$WL_NAME: WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY"
}
compositor_running() { kill -0 "$WL_PID" 2>/dev/null; }

# ---------------------------------------------------------------- the viewer stand-in

# start_viewer BACKEND: a viewer window (GDK_BACKEND wayland or x11) opens and takes the focus.
# VIEWER_PID and VIEWER_LOG name it.
start_viewer() {
    VIEWER_N=$((VIEWER_N + 1))
    VIEWER_LOG=$E2E_TMP/viewer-$VIEWER_N-$1.log
    VIEWER_KIND=$1
    GDK_BACKEND=$1 "$PY" "$WL_DIR/viewer.py" "Vexar $VIEWER_N" "$E2E_TMP/copy.txt" >"$VIEWER_LOG" 2>&1 &
    VIEWER_PID=$!
    track "$VIEWER_PID"
    VIEWER_PIDS+=("$VIEWER_PID")
    wait_until 20 grep -q '^ready ' "$VIEWER_LOG" || {
        compositor_running || fail "$WL_NAME ended before the $1 viewer window opened"
        fail "the $1 viewer window did not get the focus"
    }
    wait_until 5 grep -q '^start-' "$VIEWER_LOG" || fail "the $1 viewer did not look at the clipboard"
}

# log_mark LOG: the number of lines LOG holds so far; the readers below see only later lines.
log_mark() { wc -l <"$1"; }

# log_event LOG FROM EVENT: the time of the first EVENT logged after line FROM, or nothing.
log_event() { tail -n "+$(($2 + 1))" "$1" | awk -v e="$3" '$1 == e { print $2; exit }'; }
has_log_event() { [ -n "$(log_event "$@")" ]; }

# log_gone_for LOG FROM MS: the clipboard, as seen in LOG after line FROM, went empty and has
# stayed empty for MS milliseconds; prints when it went empty. (An X11 copy can vanish for a
# moment while the compositor takes it over to the Wayland side and offers it back.)
log_gone_for() {
    tail -n "+$(($2 + 1))" "$1" | awk -v hold="$3" -v now="$(date +%s.%N)" '
        $1 ~ /^(copied|change|offer|gone|start-offer|start-empty)$/ { last = $1; t = $2 }
        END { if (last == "gone" && (now - t) * 1000 >= hold) { print t; exit 0 } exit 1 }'
}

viewer_mark() { log_mark "$VIEWER_LOG"; }
viewer_event() { log_event "$VIEWER_LOG" "$@"; }
has_viewer_event() { has_log_event "$VIEWER_LOG" "$@"; }

# ---------------------------------------------------------------- the Wayland clipboard, unfocused

# Where the compositor offers the data-control protocol (sway, KWin), selection_log.py logs
# the Wayland clipboard as "offer T" and "gone T" without the focus and without reading it.
# READER_LOG stays empty where there is no such reader (Mutter).
READER_LOG=""
start_wayland_reader() {
    READER_LOG=$E2E_TMP/wayland-reader.log
    "$PY" "$WL_DIR/selection_log.py" >"$READER_LOG" 2>&1 &
    track $!
    wait_until 10 grep -q '^ready ' "$READER_LOG" ||
        fail "the data-control reader of the Wayland clipboard did not start: $(cat "$READER_LOG")"
}

# ms_between T1 T2: milliseconds from T1 to T2 (seconds with decimals).
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%d", (b - a) * 1000 + 0.5 }'; }

# ---------------------------------------------------------------- the program

# start_app_focused: the program starts and its window takes the keyboard focus from a viewer
# window that held it (which is how the harness sees the window come up on any compositor).
start_app_focused() {
    start_viewer wayland
    local probe=$VIEWER_PID from
    from=$(viewer_mark)
    launch_app
    wait_until 30 has_viewer_event "$from" focus-out || {
        app_running || fail "the program ended at its start"
        fail "the program's window did not take the keyboard focus within 30 s"
    }
    kill "$probe"
    wait "$probe" 2>/dev/null || true
    wait_until 10 app_platform_known || fail "the program loaded no Qt platform plugin"
    APP_PLATFORM=$(app_platform)
    note "the program runs on Qt's $APP_PLATFORM platform"
}

# Which of Qt's platform plugins the running program loaded.
app_platform() {
    local maps
    maps=$(cat "/proc/$APP_PID/maps" 2>/dev/null) || return 0
    if grep -q 'libqwayland-' <<<"$maps"; then echo wayland
    elif grep -q 'libqxcb\.so' <<<"$maps"; then echo xcb
    fi
}
app_platform_known() { [ -n "$(app_platform)" ]; }

# close_app_normally: the program is asked to end as a session would (SIGTERM closes its window
# the normal way, saving its files) and must end with status 0.
close_app_normally() {
    app_running || fail "the program is no longer running before it was closed"
    kill -TERM "$APP_PID"
    wait_until 20 app_not_running || fail "the program did not end after SIGTERM"
    APP_RC=0
    wait "$APP_PID" || APP_RC=$?
    [ "$APP_RC" -eq 0 ] || fail "the program ended with exit status $APP_RC"
}

# rows_named NAME: how many rows of the saved table carry this ship name.
rows_named() {
    iconv -f CP1251 -t UTF-8 "$APPDIR/~1.col" | tr -d '\r' | grep -cx -- "$1" || true
}

# result CASE ROWS DELAY: one line of the results table.
result() {
    WL_RESULTS+=("$(printf '%-12s | %-8s | %-28s | %s | %s' "$WL_NAME" "$APP_PLATFORM" "$1" "$2" "$3")")
}
