#!/usr/bin/env bash
# The watch keeps the answer "no text on the clipboard" until the clipboard reports a change.
# One program that copies again over the same X connection must still be seen: a picture first
# (no text, the answer is kept), then text (pasted at the next ticks), then the same text once
# more after the program had lost the clipboard to the paste (pasted again).
# Environment: WM_BIN, WM_CLIP_OFFER (perf_clip_offer, the program that copies a picture, then text).
source "$(dirname "$0")/lib.sh"
: "${WM_CLIP_OFFER:?the copier perf_clip_offer (perf/clip_offer.cpp)}"

convert -size 32x32 xc:steelblue "$E2E_TMP/picture.png"
crlf "$VIEWER_HEADER" '7 3 Scout 10 1 0 20 F7 IN_SPACE Rx' >"$E2E_TMP/copy.txt"
start_display
start_app
wait_first_tick
click_watch
sleep 0.5

"$WM_CLIP_OFFER" "$E2E_TMP/picture.png" "$E2E_TMP/copy.txt" 1500 2 8000 >"$E2E_TMP/offer.log" 2>&1 &
OFFER=$!
track "$OFFER"
for n in 1 2; do
    wait_until 5 grep -q "text offered $n" "$E2E_TMP/offer.log" || fail "the copying program did not copy ($n)"
    wait_until 3 clipboard_empty || fail "copy $n by the same program was not taken by the watch"
    note "copy $n by the same program was taken"
done
kill "$OFFER" 2>/dev/null || true
no_other_window || fail "a message box came up"

close_app
expect_table "$CAPTIONS" "$(filled_row 1)" \
    '2|Scout|3|10.000|10.000|1|20|Rx Grp=7  [IN_SPACE]  Fleet=F7' \
    '3|Scout|3|10.000|10.000|1|20|Rx Grp=7  [IN_SPACE]  Fleet=F7'
note "copies made again by one program are each pasted once"
