#!/usr/bin/env bash
# The grid and the fields as a player meets them: the icon name that task bars show; the speed
# field that hands the focus back without showing a selection; the disabled delay field's digits
# in dark grey on silver; the grid's menu from a caption, a row number and the corner, with the
# current cell left where it was; the number column widened by dragging its border; the current
# cell drawn selected after the current last row is deleted.
source "$(dirname "$0")/lib.sh"

start_display
put_table "$APPDIR" "$CAPTIONS" '1|||||||' '2|||||||' '3|||||||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=4'
start_app
wait_first_tick
client_size
[ "$WIDTH" = 622 ] && [ "$HEIGHT" = 443 ] || fail "the client area is ${WIDTH}x$HEIGHT, not 622x443"
# Places in the client area at that size (the picture in docs/ shows them).
CAPTION_Y=80 ROW1_Y=98 ROW3_Y=134
NUMBER_BORDER_X=42                       # the last pixels of the number column, 36 wide from x 8
SPEED_FIELD=134x16+80+389                # inside speedField
DELAY_DIGITS=30x14+252+424               # the digits of watchDelay

# shot NAME GEOMETRY: a picture of part of the client area.
shot() { import -window "$WID" -crop "$2" +repage "$E2E_TMP/$1.png"; }

note "the icon name"
for prop in WM_ICON_NAME _NET_WM_ICON_NAME; do
    v=$(xprop -id "$WID" "$prop")
    [[ $v == *' = "Morvane"' ]] || fail "the window's $prop is not \"Morvane\": $v"
done

note "Tab through the speed field leaves it as it was"
xdotool mousemove 0 0
sleep 0.2
shot speed-before "$SPEED_FIELD"
key Tab
sleep 0.3
shot speed-after "$SPEED_FIELD"
diff=$(compare -metric AE "$E2E_TMP/speed-before.png" "$E2E_TMP/speed-after.png" null: 2>&1) || true
[ "$diff" = 0 ] || fail "the speed field looks different after the focus went through it ($diff pixels)"

note "the disabled delay field"
click_watch
sleep 0.3
shot delay "$DELAY_DIGITS"
darkest=$(convert "$E2E_TMP/delay.png" -colorspace gray -format '%[fx:round(255*minima)]' info:)
[ $((darkest - 128)) -le 8 ] && [ $((128 - darkest)) -le 8 ] ||
    fail "the disabled digits are drawn $(printf '#%02X%02X%02X' "$darkest" "$darkest" "$darkest"), not #808080"
click_watch

note "right clicks on a caption, a row number and the corner open the grid's menu"
key Down                    # the current cell: row 2, NameShip
for at in "170 $CAPTION_Y" "20 $ROW1_Y" "20 $CAPTION_Y"; do
    click_client $at 3
    wait_popup
    key Escape
    wait_until 5 no_other_window || fail "the menu stayed open"
done
click_client 170 $CAPTION_Y 3
wait_popup
key Down Return             # its first item adds row 4
wait_until 5 no_other_window || fail "the menu stayed open"

note "the number column widened by its border"
xdotool mousemove --window "$WID" "$NUMBER_BORDER_X" "$ROW1_Y" sleep 0.1 mousedown 1 sleep 0.1 \
    mousemove --window "$WID" $((NUMBER_BORDER_X + 20)) "$ROW1_Y" sleep 0.1 \
    mousemove --window "$WID" $((NUMBER_BORDER_X + 40)) "$ROW1_Y" sleep 0.1 mouseup 1
sleep 0.2
# The name cell of row 3 began at x 45; it is the number column's now, so this click moves nothing.
click_client 60 "$ROW3_Y"
type_text 'Here'
key Return

note "F8 on the current last row: the new current cell is drawn selected"
key Down Down               # row 4, the last
key F8
xdotool mousemove 0 0
sleep 0.3
shot current 60x10+100+129  # row 3, NameShip (moved right by the wider number column)
read -r red blue < <(convert "$E2E_TMP/current.png" -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.b)]\n' info:)
[ $((blue - red)) -ge 80 ] || fail "the new current cell is not drawn in the selection colour (mean red $red, blue $blue)"
close_app
expect_table "$CAPTIONS" "$(filled_row 1)" '2|Here|0|0|0|0|0|-' "$(filled_row 3)"
note "grid and fields look and act as they should"
