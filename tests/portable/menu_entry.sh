#!/usr/bin/env bash
# The folder's menu-entry script: it puts a valid desktop entry that starts this folder's program,
# and the icons, into the player's own data folder ($XDG_DATA_HOME, else ~/.local/share), for
# folders named with spaces, Cyrillic letters and the characters a desktop entry must escape;
# --remove takes away exactly what it put there.
set -euo pipefail
export LC_ALL=C.UTF-8
: "${WM_PORTABLE_TAR:?WM_PORTABLE_TAR must name the archive of the folder}"
TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-portable-menu.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
NAME=$(basename "$WM_PORTABLE_TAR" .tar.gz)
ENTRY=applications/org.example.tavrena.wmorvane.desktop
ICON_FILES=$(tar -tzf "$WM_PORTABLE_TAR" | sed -n "s,^$NAME/share/icons/,icons/,p" | grep -v '/$' | sort)
[ -n "$ICON_FILES" ] || fail "the folder has no icons"

# exec_path FILE: the program path that Exec names, unquoted and unescaped as desktop menus read it
# (string escapes of the value first, then the quoting of the argument).
exec_path() {
    python3 - "$1" <<'PY'
import re, sys
line = next(l for l in open(sys.argv[1], encoding="utf-8").read().split("\n") if l.startswith("Exec="))
value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(m.group(1), "\\" + m.group(1)), line[5:])
m = re.fullmatch(r'"((?:[^"\\`$]|\\["\\`$])*)"', value)
if not m:
    sys.exit("Exec is not one quoted argument: " + value)
print(re.sub(r'\\(["\\`$])', r"\1", m.group(1)).replace("%%", "%"), end="")
PY
}

# files_under DIR: every file below DIR, relative.
files_under() { (cd "$1" && find . -type f -printf '%P\n' | sort); }

# folder name | XDG_DATA_HOME set
CASES=(
    'wMorvane|yes'
    'Мои игры/Морвэйн 1.3|no'
    'quote " back\slash $HOME `tick` 100%|yes'
)
for c in "${CASES[@]}"; do
    IFS='|' read -r parent xdg <<<"$c"
    rm -rf "$TMP/case"
    mkdir -p "$TMP/case/home" "$TMP/case/$parent"
    tar -xzf "$WM_PORTABLE_TAR" -C "$TMP/case/$parent"
    folder=$TMP/case/$parent/$NAME
    export HOME=$TMP/case/home
    if [ "$xdg" = yes ]; then
        export XDG_DATA_HOME=$TMP/case/home/data
        data=$XDG_DATA_HOME
    else
        unset XDG_DATA_HOME
        data=$HOME/.local/share
    fi
    # A menu entry of another program, which must stay.
    mkdir -p "$data/applications"
    echo '[Desktop Entry]' >"$data/applications/other.desktop"

    (cd / && "$folder/menu-entry" >/dev/null) || fail "[$parent] menu-entry failed"
    [ -f "$data/$ENTRY" ] || fail "[$parent] no desktop entry in $data: $(files_under "$HOME")"
    desktop-file-validate "$data/$ENTRY" || fail "[$parent] the desktop entry is not valid"
    got=$(exec_path "$data/$ENTRY") || fail "[$parent] $got"
    [ "$got" = "$folder/wMorvane" ] || fail "[$parent] Exec names \"$got\", not \"$folder/wMorvane\""
    grep -qx 'Icon=wmorvane' "$data/$ENTRY" || fail "[$parent] the entry names another icon"
    want=$(printf '%s\n' "$ENTRY" applications/other.desktop $ICON_FILES | sort)
    [ "$(files_under "$data")" = "$want" ] || {
        diff <(echo "$want") <(files_under "$data") >&2 || true
        fail "[$parent] menu-entry wrote other files than the entry and the icons"
    }
    [ "$(files_under "$HOME")" = "$(files_under "$HOME" | grep "^${data#"$HOME"/}/" || true)" ] ||
        fail "[$parent] menu-entry wrote outside $data"
    # Run twice: the same result.
    "$folder/menu-entry" >/dev/null || fail "[$parent] menu-entry failed the second time"
    [ "$(files_under "$data")" = "$want" ] || fail "[$parent] a second run changed the files"

    "$folder/menu-entry" --remove >/dev/null || fail "[$parent] menu-entry --remove failed"
    [ "$(files_under "$data")" = applications/other.desktop ] ||
        fail "[$parent] --remove left: $(files_under "$data" | grep -v other.desktop | tr '\n' ' ')"
    echo "-- [$parent] added and removed"
done
if "$folder/menu-entry" --bogus >/dev/null 2>&1; then fail "menu-entry took an unknown option"; fi
