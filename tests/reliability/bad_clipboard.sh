#!/usr/bin/env bash
# Hostile clipboard texts, by Shift+F5 and then by the watch: 50 MB of text, header lines of 300
# words (word numbers are one byte: headings beyond word 255 must not wrap around onto the first
# words), and characters that Windows-1251 lacks (they become "?"). The program stays responsive,
# refuses what it cannot use with its usual message, and pastes what it can.
source "$(dirname "$0")/common.sh"

# The freeze a 50 MB text may cause (about 1.2 s here; the sanitized build is several times slower).
BIG_FREEZE_LIMIT_MS=20000

start_display
start_app
wait_first_tick

big=$E2E_TMP/big.txt
yes 'lorem ipsum dolor sit amet 12345 67890.5 consectetur adipiscing elit sed do' | head -c 50000000 >"$big" || true
[ "$(stat -c %s "$big")" -eq 50000000 ] || fail "the 50 MB text was not made"

# words N WORD: N copies of WORD, separated by spaces.
words() { local i out=(); for ((i = 0; i < $1; i++)); do out+=("$2"); done; echo "${out[*]}"; }
GROUP='3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx'
GROUP_ROW='Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1'
# Headings at words 246..255, then the same headings again at 256..265 and filler up to 300.
HEADER_255="$(words 245 pad) $VIEWER_HEADER $VIEWER_HEADER $(words 35 pad)"
LINE_255="$(words 245 0) $GROUP $(words 45 0)"
# All ten headings beyond word 255 only.
HEADER_LATE="$(words 290 pad) $VIEWER_HEADER"
ALIEN_ROW='?????|5|100.000|25.000|2.5|12.5|???? Grp=3  [IN_ORBIT]  Fleet=Флот?'

# paste_now MODE: Shift+F5, or nothing when the watch is on (it pastes by itself).
paste_now() { [ "$1" = watch ] || key shift+F5; }

# Every case by Shift+F5 first, then again with the watch on.
for mode in key watch; do
    if [ $mode = watch ]; then
        click_watch
        sleep 0.5
    fi

    note "[$mode] 50 MB of text that is no table"
    offer_clipboard_file "$big"
    start_probe 1
    t0=$(date +%s%N)
    paste_now $mode
    expect_message 'Незнакомые данные !!!' 60
    t1=$(date +%s%N)
    probe_wait
    figure "[$mode] 50 MB without a header: message after $(((t1 - t0) / 1000000)) ms, longest freeze $PROBE_MS ms"
    [ "$PROBE_MS" -le "$BIG_FREEZE_LIMIT_MS" ] || fail "[$mode] the window froze for $PROBE_MS ms"
    wait_clipboard_taken 10

    note "[$mode] all ten headings beyond word 255: refused"
    offer_clipboard "$(crlf "$HEADER_LATE" "$(words 290 0) $GROUP")"
    paste_now $mode
    expect_message 'Незнакомые данные !!!'
    wait_clipboard_taken

    note "[$mode] headings at words 246 to 255 and again beyond: the first ones count"
    offer_clipboard "$(crlf "$HEADER_255" "$LINE_255")"
    paste_now $mode
    wait_clipboard_taken
    sleep 0.3
    no_other_window || fail "[$mode] a message box came up for a header of 300 words"

    note "[$mode] characters Windows-1251 lacks become \"?\""
    offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 戦艦😀Ωλ 99.5 2.5 0.5 12.5 Флот🚀 IN_ORBIT Ταυρ')"
    paste_now $mode
    wait_clipboard_taken
    sleep 0.3
    no_other_window || fail "[$mode] a message box came up for text with foreign characters"

    note "[$mode] a header written in full-width letters is no header"
    offer_clipboard "$(crlf 'ＧＲＰ ＃ ＮＡＭＥ ＷＥＩＧＨＴ ＤＲＶ Ｑ ＣＳＰＥＥＤ ＦＬＥＥＴ ＳＴＡＴＥ ＲＡＣＥ' "$GROUP")"
    paste_now $mode
    expect_message 'Незнакомые данные !!!'
    wait_clipboard_taken
done
click_watch

close_app
expect_table "$CAPTIONS" "$(filled_row 1)" "2|$GROUP_ROW" "3|$ALIEN_ROW" "4|$GROUP_ROW" "5|$ALIEN_ROW"
note "hostile clipboard texts are refused or pasted, never more"
