#!/bin/bash
# The cost of the numbered output files: `collect /M` (eleven files opened,
# the unused ones deleted again) against `collect /F` (one file) on the large
# sample server, under Wine, side by side in one prefix; and `/SMS /M`
# (SMS.INI read and the SMS directory) against `/M`.
#   RESULT collect-driver-multifile <ratio>  time of /M over /F
#   RESULT collect-driver-sms       <ratio>  time of /SMS /M over /M
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
dist=${HVX_DIST:-$top/dist}
agentfix=$dist/standins/agentfix.exe
collect=$dist/collect.exe
for f in "$collect" "$agentfix"; do
    [ -f "$f" ] || { echo "missing $f: build first (scripts/build.sh ship win32)" >&2; exit 1; }
done
runs=${HVX_BENCH_RUNS:-15}
prefix=$(mktemp -d)/wineprefix
export HVX_WINEPREFIX=$prefix WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
run=$top/tools/wine-run
work=$(mktemp -d)
"$top/tools/wine-prefix" boot "$prefix"
trap '"$top/tools/wine-prefix" stop "$prefix"; rm -rf "$work" "$(dirname "$prefix")"' EXIT
win() { echo "Z:${1//\//\\}"; }

cat "$top"/samples/large-server/*.fix >"$work/large.fix" 2>/dev/null || : >"$work/large.fix"
grep -q '^service' "$work/large.fix" || printf 'service HvMgHost\nservice HVXMgmt\n' >>"$work/large.fix"
"$run" "$agentfix" "$(win "$work/large.fix")" >/dev/null
mkdir -p "$prefix/drive_c/MS/SMS/NOIDMIFS" "$work/cwd"

# seconds for $runs runs of collect with the given switches
timed() {
    local start end i
    start=$(date +%s.%N)
    for ((i = 0; i < runs; i++)); do
        (cd "$work/cwd" && "$run" "$collect" "$@" >/dev/null 2>&1) || true
    done
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
timed /F single.mif >/dev/null   # warm-up
single=$(timed /F single.mif)
multi=$(timed /M)
sms=$(timed /SMS /M)
printf 'collect /F x.mif: %.3f s, /M: %.3f s, /SMS /M: %.3f s for %d runs each\n' "$single" "$multi" "$sms" "$runs"
printf 'RESULT collect-driver-multifile %.3f collect /M against /F on the large sample\n' "$(awk -v a="$multi" -v b="$single" 'BEGIN { print a / b }')"
printf 'RESULT collect-driver-sms %.3f collect /SMS /M against /M\n' "$(awk -v a="$sms" -v b="$multi" 'BEGIN { print a / b }')"
