#!/usr/bin/env bash
# Every form in which an X program offers text, each from a real owner (xclip -t TARGET): the
# names in the table are the names the player copied. UTF8_STRING and the UTF-8 MIME name; compound
# text as libX11 writes it under C.UTF-8 and under ru_RU.UTF-8 (which picks other character sets);
# STRING and TEXT holding UTF-8 (owners that mislabel it), Latin-1, or a Windows program's cp1251
# bytes; and UTF-8 text in which cp1251 was read as Latin-1 on the way, as Wine offers it under a
# non-Russian locale.
source "$(dirname "$0")/lib.sh"

CTEXT=${WM_COMPOUND_TEXT:?WM_COMPOUND_TEXT must name the built wm_compound_text}
[ -x "$CTEXT" ] || fail "no compound text writer ($CTEXT): libX11's headers were missing at build time"
locale -a | grep -ix 'ru_RU.utf8' >/dev/null || fail "the locale ru_RU.UTF-8 is not generated (scripts/deps test does it)"

start_display
start_app
wait_first_tick

line() { printf '%s 1 %s 10 1 0 5 %s IN_ORBIT %s' "$1" "$2" "$3" "$4"; }
# Each copy: header, one group line. Group number n tells the forms apart in the table.
copy_text() { crlf "$VIEWER_HEADER" "$(line "$1" "$2" "$3" "$4")"; }

# paste_form N TARGET ENCODER NAME FLEET RACE: the group line in that form, pasted with Shift+F5.
paste_form() {
    local n=$1 target=$2 encode=$3 file=$E2E_TMP/copy.$1
    copy_text "$n" "$4" "$5" "$6" | $encode >"$file" || fail "form $n: the text could not be written ($encode)"
    [ -s "$file" ] || fail "form $n: $encode wrote nothing"
    note "form $n: $target through $encode"
    offer_clipboard_file "$file" "$target"
    key shift+F5
    wait_clipboard_taken 10
    no_other_window || fail "form $n ($target, $encode): a message box came up"
}

utf8() { cat; }
latin1() { iconv -f UTF-8 -t LATIN1; }
cp1251() { iconv -f UTF-8 -t CP1251; }
# cp1251 bytes read as cp1252 and written as UTF-8: "Крейсер" becomes "Êðåéñåð".
cp1251_as_cp1252() { iconv -f UTF-8 -t CP1251 | iconv -f CP1252 -t UTF-8; }
ctext_c() { LC_ALL=C.UTF-8 "$CTEXT" "$(cat)"; }
ctext_ru() { LC_ALL=ru_RU.UTF-8 "$CTEXT" "$(cat)"; }

paste_form 1 UTF8_STRING utf8 'Крейсер' 'Флот' 'Таврена'
paste_form 2 'text/plain;charset=utf-8' utf8 'Ёжик' 'ёлка' 'Раса'
paste_form 3 COMPOUND_TEXT ctext_c 'Крейсер' 'Флот' 'Таврена'
paste_form 4 COMPOUND_TEXT ctext_ru 'Ёжик' 'ёлка' 'Раса'
paste_form 5 STRING utf8 'Крейсер' 'µ-Флот' 'Таврена'
paste_form 6 TEXT utf8 'Крейсер' 'Флот' 'Таврена'
paste_form 7 STRING latin1 'Cruiser' 'Fleet' 'Race'
paste_form 8 STRING cp1251 'Крейсер' 'Флот' 'Таврена'
paste_form 9 UTF8_STRING cp1251_as_cp1252 'Крейсер' 'Ёжик' 'Таврена'
paste_form 10 TEXT cp1251 'Ёжик' 'ёлка' 'Раса'

note "compound text written by libX11 differs by locale (the test covers both of its ways)"
a=$(copy_text 0 Крейсер x y | ctext_c | od -An -tx1 | tr -d ' \n')
b=$(copy_text 0 Крейсер x y | ctext_ru | od -An -tx1 | tr -d ' \n')
[ "$a" != "$b" ] || fail "libX11 wrote the same compound text under both locales"

close_app
row() { printf '%s|%s|1|10.000|2.500|1|5|%s Grp=%s  [IN_ORBIT]  Fleet=%s' "$(($1 + 1))" "$2" "$4" "$1" "$3"; }
expect_table "$CAPTIONS" "$(filled_row 1)" \
    "$(row 1 'Крейсер' 'Флот' 'Таврена')" \
    "$(row 2 'Ёжик' 'ёлка' 'Раса')" \
    "$(row 3 'Крейсер' 'Флот' 'Таврена')" \
    "$(row 4 'Ёжик' 'ёлка' 'Раса')" \
    "$(row 5 'Крейсер' 'µ-Флот' 'Таврена')" \
    "$(row 6 'Крейсер' 'Флот' 'Таврена')" \
    "$(row 7 'Cruiser' 'Fleet' 'Race')" \
    "$(row 8 'Крейсер' 'Флот' 'Таврена')" \
    "$(row 9 'Крейсер' 'Ёжик' 'Таврена')" \
    "$(row 10 'Ёжик' 'ёлка' 'Раса')"
note "every form gave its row with the names as copied"
