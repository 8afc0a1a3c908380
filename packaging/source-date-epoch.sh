# Sourced by the scripts that make release files: exports SOURCE_DATE_EPOCH, the one time that
# goes into them (file times in the archives, the .deb's members), so that a build of the same
# commit gives the same bytes whenever it runs. A value already set wins (a distribution's build
# sets it from its changelog); else the last commit's date; a tree without its history must set it.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$(dirname "${BASH_SOURCE[0]}")" log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=
    if [ -z "$SOURCE_DATE_EPOCH" ]; then
        echo "no git history to date the release files by: set SOURCE_DATE_EPOCH (seconds since 1970)" >&2
        exit 1
    fi
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || { echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH is not a count of seconds" >&2; exit 1; }
export SOURCE_DATE_EPOCH
