#!/bin/bash
# check-reproducible.sh [--dist]
#
# The same sources give the same shipped bytes, whatever the folder, the time
# or the user of the build:
# - copies the source tree (without build/, dist/ and .git) into two folders
#   of different names and depths and builds the ship configuration in each,
#   the second later and under another user name, home, time zone, umask
#   and SOURCE_DATE_EPOCH; the three binaries must be identical (and, with
#   --dist, identical to those of dist/, built in the tree itself);
# - packs the release archive (scripts/package.sh) in the tree and in the
#   second copy, under different time zones and umasks: the two archives
#   must be identical; unpacked, every name is Windows 95 safe, the guide's
#   files have CR LF line ends, the binaries are those of the build and
#   SHA256SUMS verifies.
# Prints the checksums it compared; exits 1 on any difference.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
with_dist=0
[ "${1:-}" = --dist ] && with_dist=1
for tool in zip unzip sha256sum; do
    command -v "$tool" >/dev/null || { echo "check-reproducible.sh: $tool missing (scripts/install-deps.sh)" >&2; exit 2; }
done
binaries=(collect.exe monci.dll agtsetup.dll)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "NOT REPRODUCIBLE: $*"; status=1; }

copy_tree() {   # <destination>
    mkdir -p "$1"
    tar -C "$top" --exclude=./build --exclude=./build-* --exclude=./dist --exclude=./.git -cf - . |
        tar -C "$1" -xf -
}
one=$work/a/src
two=$work/second-build/of/the/same/sources
copy_tree "$one"
copy_tree "$two"
commit=$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 315532800)

echo "-- ship build in $one"
SOURCE_DATE_EPOCH=$commit bash "$one/scripts/build.sh" ship >"$work/one.log" 2>&1 ||
    { cat "$work/one.log"; exit 1; }
sleep 2
echo "-- ship build in $two (another user, home, time zone, umask, epoch)"
mkdir -p "$work/home"
(umask 077
 env USER=builder2 LOGNAME=builder2 HOME="$work/home" TZ=Pacific/Kiritimati \
     SOURCE_DATE_EPOCH=$((commit + 86400 * 400)) \
     bash "$two/scripts/build.sh" ship) >"$work/two.log" 2>&1 ||
    { cat "$work/two.log"; exit 1; }

for b in "${binaries[@]}"; do
    cmp -s "$one/dist/$b" "$two/dist/$b" || fail "$b differs between $one and $two"
    if [ $with_dist = 1 ]; then
        cmp -s "$one/dist/$b" "$top/dist/$b" || fail "$b differs between $one and $top"
    fi
    (cd "$one/dist" && sha256sum "$b")
done

echo "-- release archive, twice"
zip1=$(env TZ=UTC SOURCE_DATE_EPOCH=$commit bash "$top/scripts/package.sh" "$work/pkg1" | head -n 1)
zip2=$( (umask 077; env TZ=America/St_Johns SOURCE_DATE_EPOCH=$commit \
         bash "$two/scripts/package.sh" "$work/pkg2") | head -n 1)
cmp -s "$zip1" "$zip2" || fail "$(basename "$zip1") differs between two runs"
(cd "$(dirname "$zip1")" && sha256sum "$(basename "$zip1")")

unpacked=$work/unpacked
mkdir -p "$unpacked"
unzip -q "$zip1" -d "$unpacked"
(cd "$unpacked" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not verify"
members=$(unzip -Z1 "$zip1")
for m in $members; do
    [[ $m =~ ^[A-Za-z0-9_-]{1,8}(\.[A-Za-z0-9]{1,3})?$ ]] || [ "$m" = SHA256SUMS ] ||
        fail "member name $m is no 8.3 name"
    case $m in
    *.txt|SHA256SUMS)
        [ "$(grep -c $'\r$' "$unpacked/$m")" = "$(wc -l <"$unpacked/$m")" ] ||
            fail "$m has lines without CR LF" ;;
    esac
done
for b in "${binaries[@]}"; do
    cmp -s "$unpacked/$b" "$top/dist/$b" || fail "$b in the archive is not the built one"
done
[ $status = 0 ] && echo "identical: ${binaries[*]} and $(basename "$zip1")"
exit $status
