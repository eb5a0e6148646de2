#!/bin/bash
# run-all.sh: every benchmark of the project, then the sizes of the shipped
# binaries, in one table. Needs a finished build (scripts/build.sh).
#
# Each bench/<area>/run.sh prints its results as lines
#   RESULT <name> <ratio> <what is compared>
# besides whatever detail it shows; this script gathers those lines. The
# size table shows the shipped binaries of dist/ (the ship build) against
# the size each should stay within.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for b in "$top"/bench/*/run.sh; do
    [ -x "$b" ] || continue
    area=$(basename "$(dirname "$b")")
    echo "== $area"
    log=$(mktemp)
    "$b" >"$log" 2>&1 || echo "($area: exit status $?)" >>"$log"
    cat "$log"
    grep '^RESULT ' "$log" >>"$results" || true
    rm -f "$log"
done

echo
echo "== summary"
printf '%-40s %10s  %s\n' benchmark ratio compared
while read -r _ name ratio what; do
    printf '%-40s %10s  %s\n' "$name" "$ratio" "$what"
done <"$results"

echo
printf '%-16s %10s %10s %8s\n' binary bytes KiB aim_KiB
for f in collect.exe:96 monci.dll:96 agtsetup.dll:96; do
    name=${f%%:*} aim=${f##*:}
    path=$top/dist/$name
    if [ -f "$path" ]; then
        bytes=$(stat -c %s "$path")
        printf '%-16s %10d %10.1f %8d\n' "$name" "$bytes" "$(awk -v b="$bytes" 'BEGIN { print b / 1024 }')" "$aim"
    else
        printf '%-16s %10s\n' "$name" missing
    fi
done
