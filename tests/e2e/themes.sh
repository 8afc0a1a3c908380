#!/usr/bin/env bash
# Text against its ground under the palettes players set: qt6ct's dark scheme (darker.conf, as a
# KDE user has it) and a high-contrast scheme (black window and fields, white and yellow text), as
# qt6ct hands them to Qt. The cell text, the speed field and the metatechnology field reach 4.5:1
# (WCAG AA), measured in a picture of the screen where a reader says the control is.
# Argument: the scheme, "darker" or "contrast".
source "$(dirname "$0")/lib.sh"

scheme=${1:?darker or contrast}
command -v qt6ct >/dev/null || fail "qt6ct is missing (Debian package qt6ct)"
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
case $scheme in
  darker) colours=/usr/share/qt6ct/colors/darker.conf ;;
  contrast)
    colours=$XDG_CONFIG_HOME/qt6ct/contrast.conf
    # WindowText Button Light Midlight Dark Mid Text BrightText ButtonText Base Window Shadow
    # Highlight HighlightedText Link LinkVisited AlternateBase NoRole ToolTipBase ToolTipText
    # PlaceholderText, as qt6ct lists a palette.
    row='#ffffffff, #ff000000, #ffffffff, #ffc0c0c0, #ff808080, #ff404040, #ffffffff, #ffffff00, #ffffffff, #ff000000, #ff000000, #ff000000, #ffffff00, #ff000000, #ffffff00, #ffff00ff, #ff202020, #ff000000, #ff000000, #ffffffff, #ffc0c0c0'
    printf '[ColorScheme]\nactive_colors=%s\ndisabled_colors=%s\ninactive_colors=%s\n' "$row" "$row" "$row" >"$colours"
    ;;
  *) fail "unknown scheme $scheme" ;;
esac
printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' "$colours" \
    >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
export QT_QPA_PLATFORMTHEME=qt6ct

start_display
start_accessibility_bus
put_table "$APPDIR" "$CAPTIONS" '1|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2' 'SpeedFleet=12.500' 'MetaTow=1.5'
start_app
wait_first_tick
key Right  # the current cell's frame off the cell measured
sleep 0.5
# measure NAME...: each named control's text against its ground in a picture of the screen now.
measure() {
    local name x y w h got
    import -window root "$E2E_TMP/screen.png"
    for name in "$@"; do
        read -r x y w h < <(atspi extents "$name") || fail "no \"$name\" on the accessibility bus"
        # Inside the control's frame.
        got=$(/usr/bin/python3 "$SRC_DIR/tests/e2e/contrast.py" "$E2E_TMP/screen.png" $((x + 2)) $((y + 2)) \
            $((w - 4)) $((h - 4)) 4.5) || fail "\"$name\" under the $scheme palette: $got"
        note "$name: $got"
    done
}
measure Cruiser 'Скорость флота' 'Значение Метатехнологии (буксировка)'
key F1
wait_dialog >/dev/null
sleep 0.5
measure "$(product_text kWebAddress)" Vornex
key Return
wait_no_dialog
close_app
note "readable under the $scheme palette"
