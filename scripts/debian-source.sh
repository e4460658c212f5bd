# Fetches a Debian source package with Debian's patches applied; sourced by the Windows scripts.

# Adds deb-src entries for the machine's Debian suites, only when apt knows no source at all.
ensure_debian_sources() {
    if [ -n "$(apt-cache showsrc dpkg 2>/dev/null)" ]; then
        return
    fi
    local as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    # The machine's own Debian entries, as sources instead of binaries: deb822 files signed by
    # Debian's archive key, or one-line entries naming a Debian archive.
    local deb822 one_line
    deb822=$(for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && grep -q 'debian-archive-keyring' "$file" &&
            sed 's/^Types:.*/Types: deb-src/' "$file" && echo
    done || true)
    one_line=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        grep -E '^deb\s.*debian' | sed -E 's/^deb(\s)/deb-src\1/' || true)
    echo "Adding deb-src entries for Debian's suites to /etc/apt/sources.list.d/" >&2
    if [ -n "$deb822" ]; then
        echo "$deb822" | "${as_root[@]}" tee /etc/apt/sources.list.d/redcode-deb-src.sources >/dev/null
    fi
    if [ -n "$one_line" ]; then
        echo "$one_line" | "${as_root[@]}" tee /etc/apt/sources.list.d/redcode-deb-src.list >/dev/null
    fi
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
}

# fetch_debian_source PACKAGE VERSION FOLDER: unpacks PACKAGE's source at VERSION under FOLDER
# (once) and prints the unpacked folder.
fetch_debian_source() {
    local package=$1 version=$2 folder=$3
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local unpacked="$folder/$package-$upstream"
    if [ ! -f "$unpacked/.complete" ]; then
        ensure_debian_sources
        rm -rf "$unpacked"
        mkdir -p "$folder"
        (cd "$folder" && apt-get source -q "$package=$version" </dev/null >&2)
        touch "$unpacked/.complete"
    fi
    echo "$unpacked"
}
