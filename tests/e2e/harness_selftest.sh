#!/usr/bin/env bash
# Checks the harness itself on a plain X program (xmessage) in place of wMorvane: the private
# display and window manager, finding a window by its exact Cyrillic caption, clicks relative to
# the client area, closing through the window manager, the clipboard helpers and the clean-up.
# Run with WM_BIN set to any executable (it is only copied).
source "$(dirname "$0")/lib.sh"

start_display
note "display $DISPLAY"

# A caption that differs only after the exact one must not be taken for it.
xmessage -title "$CAPTION - extra" -buttons other:3 decoy >"$E2E_TMP/decoy.log" 2>&1 &
track $!
xmessage -title "$CAPTION" -buttons okay:0 -default okay 'harness self-test' >"$E2E_TMP/app.log" 2>&1 &
APP_PID=$!
track "$APP_PID"
WID=$(timeout 10 xdotool search --sync --onlyvisible --name "$CAPTION_RE" | sed -n 1p) || true
[ -n "$WID" ] || fail "the exact caption was not found"
[ "$(xdotool search --onlyvisible --name "$CAPTION_RE" | wc -l)" -eq 1 ] || fail "the caption pattern is not exact"
[ "$(window_title "$WID")" = "$CAPTION" ] || fail "caption read back as $(window_title "$WID")"
client_size
note "client area ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -gt 0 ] && [ "$HEIGHT" -gt 0 ] || fail "no client size"

# The clipboard helpers: an offer is readable, a second owner ends the first, a dead owner leaves it empty.
offer_clipboard "$(crlf "$VIEWER_HEADER" 'Крейсер')"
[ "$(xclip -o -selection clipboard)" = "$(crlf "$VIEWER_HEADER" 'Крейсер')" ] || fail "offered text reads back differently"
first=$CLIP_PID
offer_clipboard 'second'
CLIP_PID=$first wait_clipboard_taken 5
kill "$CLIP_PID"
wait "$CLIP_PID" 2>/dev/null || true
expect_clipboard_empty

# Closing through the window manager ends the program.
close_app_plain() {
    wmctrl -i -c "$WID"
    wait_until 10 app_not_running || fail "xmessage did not end after wmctrl -c"
}
close_app_plain
[ -z "$(xdotool search --onlyvisible --name "$CAPTION_RE")" ] || fail "the window is still shown"
note "harness works"
