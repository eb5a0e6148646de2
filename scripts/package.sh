#!/bin/bash
# package.sh [output-folder]   (default: build/release)
#
# Builds the ship configuration and packs the release archive hvx<version>.zip
# (hvx490.zip for 4.90): the three shipped binaries, the user guide of docs/
# as Windows text files (code page 1252, CR LF line ends, .txt instead of
# .md, links renamed to match) and SHA256SUMS over all of them. Prints the
# archive's path and the checksums.
#
# The archive is the same bytes for the same sources: fixed member order,
# every member dated with the time of the last commit (or SOURCE_DATE_EPOCH
# when it is set), fixed permissions, no extra fields. Every name but
# SHA256SUMS is an 8.3 name; none has a folder.
set -eu
export LC_ALL=C
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/release}

"$top/scripts/build.sh" ship >/dev/null

version=$(awk '/^#define HVX_VERSION_MAJOR /{a=$3} /^#define HVX_VERSION_MINOR /{b=$3}
               END{if (a == "" || b == "") exit 1; print a "." b}' "$top/core/include/hvx/version.h")
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || true)}
if [ -z "$epoch" ]; then
    echo "package.sh: no commit to date the archive by; set SOURCE_DATE_EPOCH" >&2
    exit 2
fi
# DOS times of a zip start in 1980.
[ "$epoch" -ge 315532800 ] || epoch=315532800

binaries=(collect.exe monci.dll agtsetup.dll)
guides=()
for g in "$top"/docs/*.md; do
    g=$(basename "$g" .md)
    if ! [[ $g =~ ^[A-Za-z0-9_-]{1,8}$ ]]; then
        echo "package.sh: docs/$g.md has no 8.3 name" >&2
        exit 2
    fi
    guides+=("$g")
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
names=()
for b in "${binaries[@]}"; do
    cp "$top/dist/$b" "$stage/$b"
    names+=("$b")
done
# The guide for Notepad on Windows 95: .md links become .txt, UTF-8 becomes
# code page 1252 (a character it lacks stops the packing), LF becomes CR LF.
links=$(printf '%s|' "${guides[@]}")
for g in "${guides[@]}"; do
    txt=$(tr '[:upper:]' '[:lower:]' <<<"$g").txt
    sed -E "s/\\b(${links%|})\\.md\\b/\\L\\1.txt/g" "$top/docs/$g.md" |
        iconv -f UTF-8 -t CP1252 | sed 's/$/\r/' >"$stage/$txt"
    names+=("$txt")
done
(cd "$stage" && sha256sum "${names[@]}" | sed 's/$/\r/' >SHA256SUMS)
names+=(SHA256SUMS)
for n in "${names[@]}"; do
    chmod 0644 "$stage/$n"
    touch -d "@$epoch" "$stage/$n"
done

name=hvx${version//./}.zip
mkdir -p "$out"
rm -f "$stage/$name"
# -X: no extra fields (Unix times, owners); -D: no folder entries. Member
# times are written in UTC.
(cd "$stage" && TZ=UTC zip -q -X -D -9 "$name" "${names[@]}")
mv -f "$stage/$name" "$out/$name"

echo "$out/$name"
tr -d '\r' <"$stage/SHA256SUMS"
(cd "$out" && sha256sum "$name")
