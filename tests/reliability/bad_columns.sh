#!/usr/bin/env bash
# Damaged column files: NUL bytes, the byte 0x98 that Windows-1251 leaves unassigned, a line of a
# megabyte, a million lines for a table of three rows, mixed line ends; and a named pipe and a
# link to /dev/zero in place of column files (reported by name, never read or replaced). The program starts
# promptly without a complaint, shows what the files hold (as the files written at the close
# show), keeps every byte it cannot show, and writes files that it reads back the same.
source "$(dirname "$0")/common.sh"

start_display
ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||')

note "NUL bytes: the text of a file ends at its first NUL"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}"
printf 'NameShip\r\nAl\0pha\r\nBeta\r\n' >"$APPDIR/~1.col"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
start_damaged "NUL byte in ~1.col"
close_app
expect_table "$CAPTIONS" '1|Al|2|10|5|2|0|-' '2|-|1|20|4|1.5|0|-'
expect_reads_back "NUL byte in ~1.col"

note "the byte 0x98, which has no character in Windows-1251, is kept"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}"
printf 'NameShip\r\nSh\x98ip \xc8\xf1\xf2\r\nBeta\x98\r\n' >"$APPDIR/~1.col"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
start_damaged "byte 0x98 in ~1.col"
close_app
cmp -s "$APPDIR/~1.col" <(printf 'NameShip\r\nSh\x98ip \xc8\xf1\xf2\r\nBeta\x98\r\n') ||
    fail "~1.col did not keep its bytes: $(od -c "$APPDIR/~1.col" | sed -n 1,5p)"
expect_reads_back "byte 0x98 in ~1.col"

note "a line of a megabyte"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}"
{
    printf 'Text\r\n'
    head -c 1048576 /dev/zero | tr '\0' 'x' || true
    printf '\xc1\xee\xeb\xfc\xf8\xee\xe9\r\nshort\r\n'
} >"$APPDIR/~7.col"
cp "$APPDIR/~7.col" "$EXPECT/long.col"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
start_damaged "a line of 1 MB in ~7.col"
# Drawn as far as it shows, the long cell keeps the window answering while the table scrolls.
wait_first_tick
start_probe 3
key End Home End Home Down Up End Home
client_size
xdotool mousemove --window "$WID" $((WIDTH / 2)) $((HEIGHT / 2)) click --repeat 4 --delay 80 7 click --repeat 4 --delay 80 6
probe_wait
figure "a line of 1 MB in ~7.col: longest unanswered ping while scrolling $PROBE_MS ms"
[ "$PROBE_MS" -le 1000 ] || fail "the window left its events for $PROBE_MS ms while the long cell scrolled"
close_app
cmp -s "$APPDIR/~7.col" "$EXPECT/long.col" || fail "the line of a megabyte was not written back as it was"
expect_reads_back "a line of 1 MB in ~7.col"

note "a million lines for a table of three rows"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}"
{ printf 'N\r\n'; seq 1 1000000 | sed 's/$/\r/'; } >"$APPDIR/~0.col"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
start_damaged "1000001 lines in ~0.col, RowCount 3"
close_app
expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|0|-' '2|Beta|1|20|4|1.5|0|-'
expect_reads_back "1000001 lines in ~0.col, RowCount 3"

note "line ends CR only, LF only, none at the end, and columns of different lengths"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}"
printf 'NameShip\rAlpha\rBeta\r' >"$APPDIR/~1.col"
printf 'Count\n2\n1\n' >"$APPDIR/~2.col"
printf 'MassShip\r\n10\r\n20' >"$APPDIR/~3.col"
printf 'MassDrive\r\n5\r\n' >"$APPDIR/~4.col"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
start_damaged "mixed line ends"
close_app
expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|0|-' '2|Beta|1|20|0|1.5|0|-'
expect_reads_back "mixed line ends"
note "a named pipe and a link to /dev/zero in place of column files"
clear_app_folder
put_table "$APPDIR" "${ROWS[@]}"
rm "$APPDIR/~3.col" "$APPDIR/~7.col"
mkfifo "$APPDIR/~3.col"
ln -s /dev/zero "$APPDIR/~7.col"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
t0=$(date +%s%N)
launch_app
# The load stops at the first file it cannot read, with a box naming it; the window comes all the same.
wait_until 30 has_dialog || fail "no error box for the named pipe"
figure "named pipe as ~3.col: error box after $((($(date +%s%N) - t0) / 1000000)) ms"
expect_error_naming '~3.col'
expect_error_naming '~3.col'  # the table's files stay as they are
find_main_window
rm -rf "$E2E_TMP/kept"
mkdir "$E2E_TMP/kept"
cp "$APPDIR"/~[0-2].col "$APPDIR"/~[4-6].col "$APPDIR/wMorvane.ini" "$E2E_TMP/kept/"
# Neither is replaced, nor any other file of the table: the close says so and ends the program.
wmctrl -i -c "$WID"
expect_error_naming '~3.col'
wait_until 20 app_not_running || fail "the program did not end after its close"
[ -p "$APPDIR/~3.col" ] || fail "the named pipe was replaced"
[ -L "$APPDIR/~7.col" ] || fail "the link to /dev/zero was replaced"
for f in "$E2E_TMP/kept"/*; do
    cmp -s "$f" "$APPDIR/$(basename "$f")" || fail "$(basename "$f") was written after a load that failed"
done
note "damaged column files start promptly and are written back readable"
