#!/usr/bin/env bash
# Takes a picture of the main window with a small table, for the README (E2E_SHOT names the file),
# and one of its planning page when E2E_PLAN_SHOT names a file for it.
source "$(dirname "$0")/lib.sh"
: "${E2E_SHOT:?E2E_SHOT must name the picture to write}"

start_display
put_table "$APPDIR" "$CAPTIONS" \
    '1|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '2|Scout|2|10.000|10.000|1|20|Rx Grp=4  [IN_SPACE]  Fleet=-' \
    '3|Крейсер-М|3|60.000|12.000|2|8|Таврена Grp=7  [LAUNCHED]  Fleet=Флот1'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=4'
start_app
wait_first_tick
click_calc
wait_until 5 grep -q RES "$APPDIR/~0.col" || fail "the calculation did not run"
xdotool mousemove 0 0
sleep 0.3
rm -f "$E2E_SHOT"
import -window "$WID" -frame "$E2E_SHOT" || fail "import could not take the picture"
[ -s "$E2E_SHOT" ] || fail "no picture written"
# The whole window in its frame: the 622x443 client area and a few borders.
read -r w h < <(identify -format '%w %h\n' "$E2E_SHOT")
[ "$w" -ge 622 ] && [ "$w" -le 680 ] && [ "$h" -ge 443 ] && [ "$h" -le 540 ] ||
    fail "the picture is ${w}x$h, not the 622x443 window in its frame"
# Each of the table's eight captions is drawn: dark text in its cell of the caption row (client
# y 72 to 88; the columns 36, 96, 64 ... wide from x 8).
import -window "$WID" "$E2E_TMP/client.png" || fail "import could not take the client area"
x=8
for width in 36 96 64 64 64 64 64 140; do
    dark=$(convert "$E2E_TMP/client.png" -crop "$((width - 4))x16+$((x + 2))+72" +repage -colorspace gray \
        -threshold 50% -negate -format '%[fx:round(w*h*mean)]' info:)
    [ "$dark" -ge 10 ] || fail "the caption at x $x of the picture holds no text ($dark dark pixels)"
    x=$((x + width))
done
if [ -n "${E2E_PLAN_SHOT:-}" ]; then
    key ctrl+Tab
    sleep 1
    rm -f "$E2E_PLAN_SHOT"
    import -window "$WID" -frame "$E2E_PLAN_SHOT" || fail "import could not take the planning page"
    [ -s "$E2E_PLAN_SHOT" ] || fail "no picture of the planning page written"
    note "picture: $E2E_PLAN_SHOT"
fi
close_app
note "picture: $E2E_SHOT"
