#!/usr/bin/env bash
# The window at 125, 150, 175 and 200 % (QT_SCALE_FACTOR), measured in its picture (pixels.py):
# the table's border on all four sides, grid lines between rows all one device pixel, the
# captions' separators on the cells' grid lines, the bevels' lines side by side and equally wide,
# the glyphs sharp and the about glyph round. The pictures are left in E2E_OUT.
# The Windows program (WM_E2E_PLATFORM=tests/windows/platform.sh) is measured as on a 150 %
# laptop: Wine's desktop at 144 dpi (LogPixels), which Qt turns into the same 1.5.
E2E_SCREEN=1400x1000x24
source "$(dirname "$0")/lib.sh"

start_display
scales=(1.25 1.5 1.75 2)
if [ -n "${WINEPREFIX:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
        fail "could not set Wine's LogPixels"
    wineserver -w
    scales=(1.5)
    export PIXEL_COLOURS='a3a3a3 afafaf a6a6a6 6a6a6a'  # the Windows style's
fi
put_table "$APPDIR" "$CAPTIONS" \
    '1|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '2|Scout|2|10.000|10.000|1|20|Rx Grp=4  [IN_SPACE]  Fleet=-'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
for scale in "${scales[@]}"; do
    note "at $scale"
    [ -n "${WINEPREFIX:-}" ] || export QT_SCALE_FACTOR=$scale
    start_app
    wait_first_tick
    xdotool mousemove 0 0
    sleep 0.3
    shot=$E2E_OUT/scaling-$scale.png
    import -window "$WID" "$shot" || fail "import could not take the picture"
    /usr/bin/python3 "$SRC_DIR/tests/e2e/pixels.py" "$shot" "$scale" | sed 's/^/   /'
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "the window at $scale is not whole (picture: $shot)"
    close_app
done
note "the window is whole at every scale"
