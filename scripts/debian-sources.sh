# Sourced by scripts/windows and tests/portable/roots.sh: where this machine gets its Debian
# packages, as its own apt sources say, so that a machine with a mirror or a proxy of its own
# fetches from it and not from the public archive.

# debian_sources_file: the file of the system's Debian sources: debian.sources (deb822, Debian 12
# on) or the one-line sources.list. Fails when there is neither.
debian_sources_file() {
    local f
    for f in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
        [ -f "$f" ] && { echo "$f"; return 0; }
    done
    return 1
}

# debian_archive: the address of the Debian archive in that file: the first "deb" entry that
# carries a release itself (bookworm, not bookworm-security or bookworm-updates) with its main
# component. Fails when there is none.
debian_archive() {
    local f uri
    f=$(debian_sources_file) || return 1
    case $f in
      *.sources)
        uri=$(awk '
            function entry() {
                if (types ~ /(^| )deb( |$)/ && enabled !~ /^(no|false|0)$/ && comps ~ /(^| )main( |$)/ &&
                    (" " suites " ") ~ / [^ \/-]+ / && uris != "" && !found) {
                    split(uris, u, " "); print u[1]; found = 1
                }
                types = uris = suites = comps = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { entry(); next }
            {
                key = tolower($0); sub(/:.*/, "", key)
                val = $0; sub(/^[^:]*:[ \t]*/, "", val); gsub(/[ \t]+/, " ", val)
                if (key == "types") types = val
                else if (key == "uris") uris = val
                else if (key == "suites") suites = val
                else if (key == "components") comps = val
                else if (key == "enabled") enabled = tolower(val)
            }
            END { entry() }' "$f")
        ;;
      *)
        uri=$(sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" |
            awk '$1 == "deb" && $3 !~ /[\/-]/ { for (i = 4; i <= NF; i++) if ($i == "main") { print $2; exit } }')
        ;;
    esac
    # debootstrap and apt both take these; a CD-ROM or an apt-only method is no archive to fetch from.
    [[ $uri =~ ^(https?|ftp|file): ]] || return 1
    echo "${uri%/}"
}
