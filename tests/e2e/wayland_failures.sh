#!/usr/bin/env bash
# The clipboard through a Wayland compositor's data-control protocol when things go wrong: an
# owner that announces text and never sends it, and the compositor going away under the running
# program. The clipboard is sway's (started here, as nobody); the window lives on the test's X
# display, as under Xwayland, and takes xdotool's keys. The window is held once for a few seconds
# at most, the watch then sees no text, and the table keeps every row.
source "$(dirname "$0")/lib.sh"
: "${WL_OFFER:?WL_OFFER must name the test copier wl_offer}"

# start_sway: a headless sway of our own; WAYLAND_DISPLAY points at it from then on.
start_sway() {
    SWAY_RUN=$(mktemp -d /tmp/wm-sway.XXXXXX)
    on_cleanup "rm -rf '$SWAY_RUN'"
    printf 'xwayland disable\n' >"$SWAY_RUN/config"
    local as=()
    if [ "$(id -u)" -eq 0 ]; then
        # sway will not run as root.
        chown 65534:65534 "$SWAY_RUN"
        as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    "${as[@]}" env -i PATH="$PATH" HOME="$SWAY_RUN" XDG_RUNTIME_DIR="$SWAY_RUN" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$SWAY_RUN/config" >"$E2E_TMP/sway.log" 2>&1 &
    SWAY_PID=$!
    track "$SWAY_PID"
    wait_until 10 test -S "$SWAY_RUN/wayland-1" || {
        cat "$E2E_TMP/sway.log" >&2
        fail "sway did not start"
    }
    export WAYLAND_DISPLAY=$SWAY_RUN/wayland-1
}

# The compositor holds no selection.
selection_empty() { ! wl-paste --list-types >/dev/null 2>&1; }

ROW1='3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx'
ROW2='7 3 Крейсер-М 50 2 10 8 Флот1 LAUNCHED Таврена'

start_display
start_sway
start_app
wait_first_tick

note "with the watch on, a copy made through the compositor is pasted, and the X clipboard emptied too"
click_watch
sleep 0.3
# An X program still owning a copy (as one whose copy the compositor handed to Wayland would).
offer_clipboard 'an older copy'
wl-copy "$(crlf "$VIEWER_HEADER" "$ROW1")"
wait_until 3 selection_empty || fail "the copy was not taken off the compositor's clipboard within 3 s"
wait_clipboard_taken 3

note "an owner that never sends its text: one wait of a few seconds, one word, then no more asking"
"$WL_OFFER" --hang 'text/plain;charset=utf-8' >"$E2E_TMP/offer.out" 2>&1 <<<"$(crlf "$VIEWER_HEADER" '1 1 Hung 1 1 0 1 F1 IN_ORBIT Rx')" &
HUNG_PID=$!
track "$HUNG_PID"
wait_until 5 grep -q offered "$E2E_TMP/offer.out" || fail "the hanging copier did not start: $(cat "$E2E_TMP/offer.out")"
expect_message 'Пусто в Clipboard ...' 8
sleep 1
app_running || fail "the program ended while reading from a hanging owner"
no_other_window || fail "the hanging owner was asked again"
kill -0 "$HUNG_PID" 2>/dev/null || fail "the copy that never came was taken off the clipboard"
wl-copy "$(crlf "$VIEWER_HEADER" "$ROW2")"
wait_until 3 selection_empty || fail "after the hanging owner, a new copy was not taken within 3 s"

note "the compositor goes away: the program runs on, and the clipboard reads as empty"
kill -9 "$SWAY_PID"
wait "$SWAY_PID" 2>/dev/null || true
sleep 1
app_running || fail "the program ended with the compositor"
key F5
key shift+F5
expect_message 'Пусто в Clipboard ...' 5

close_app
expect_table "$CAPTIONS" \
    "$(filled_row 1)" \
    '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '3|Крейсер-М|3|60.000|12.000|2|8|Таврена Grp=7  [LAUNCHED]  Fleet=Флот1' \
    "$(filled_row 4)"
note "a hanging owner and a lost compositor cost no row"
