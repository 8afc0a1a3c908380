#!/usr/bin/env bash
# The Windows tests run the .exe of this tree, not one left from an earlier build: its build folder
# (ninja's own record of sources and flags) has nothing left to do for it.
set -euo pipefail
exe=${WM_EXE:?WM_EXE must name wMorvane.exe}
dir=$(dirname "$exe")
[ -f "$exe" ] || { echo "no Windows program at $exe: build it with scripts/windows (scripts/test does)" >&2; exit 1; }
[ -f "$dir/build.ninja" ] || {
    echo "$exe has no build beside it ($dir/build.ninja): nothing tells whether it is of this tree" >&2
    exit 1
}
out=$(ninja -C "$dir" -n "$(basename "$exe")" 2>&1) || { printf '%s\n' "$out" >&2; exit 1; }
if [[ $out != *"no work to do"* ]]; then
    echo "$exe is not of this tree: its build would still do this (run scripts/windows):" >&2
    printf '%s\n' "$out" | sed -n 1,5p >&2
    exit 1
fi
echo "$exe is the one its build makes from this tree ($(sha256sum "$exe" | cut -c1-16))"
