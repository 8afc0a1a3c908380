#!/usr/bin/env bash
# Under an Arabic locale the system writes dates and times with Arabic-Indic digits and
# right-to-left marks, which Windows-1251 cannot hold: the settings file's DateClosePrg and the
# report's date line carry the same format with Western digits instead of "???/???/????".
source "$(dirname "$0")/lib.sh"

locale -a | grep -x 'ar_EG.utf8' >/dev/null || fail "the locale ar_EG.UTF-8 is not generated here (scripts/deps test makes it)"

# when_ok TEXT: d/M/yyyy, one space, h:mm:ss and AM or PM, on a day this test ran.
when_ok() {
    [[ $1 =~ ^([0-9]{1,2}/[0-9]{1,2}/[0-9]{4})\ [0-9]{1,2}:[0-9]{2}:[0-9]{2}\ (AM|PM)$ ]] || return 1
    [ "${BASH_REMATCH[1]}" = "$DAY_BEFORE" ] || [ "${BASH_REMATCH[1]}" = "$(date +%-d/%-m/%Y)" ]
}

start_display
DAY_BEFORE=$(date +%-d/%-m/%Y)
# Only the program runs under the Arabic locale; the harness's own tools keep theirs.
LC_ALL=ar_EG.UTF-8 LANG=ar_EG.UTF-8 start_app
wait_first_tick

note "the report's date line"
make_report fleet
wait_until 5 test -s "$APPDIR/fleet.TXT" || fail "no report fleet.TXT in the program folder"
line1=$(head -1 "$APPDIR/fleet.TXT" | tr -d '\r' | iconv -f CP1251 -t UTF-8)
[[ $line1 == 'Vornex.   Date = '* ]] || fail "line 1 of the report is \"$line1\""
when_ok "${line1#Vornex.   Date = }" || fail "the report's date line is \"$line1\""

note "DateClosePrg at the close"
close_app
when=$(ini_value COMMON DateClosePrg | tr -d '\r' | iconv -f CP1251 -t UTF-8)
when_ok "$when" || fail "DateClosePrg is \"$when\""
note "both read like \"$when\""
