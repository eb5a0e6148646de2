#!/bin/bash
# collect on the sample desktop under Wine, with the stand-in HVXHCI library
# beside it counting its calls: the HHCIRequest calls of a full desktop run
# (no switches: all ten steps) and of each desktop category alone, against
# the calls that the collectors' request order implies for the sample data;
# and the time of a full desktop run (into a file, and to standard output)
# against `collect /?` (process start and usage screen only) in the same
# prefix. Builds nothing: uses collect.exe
# from dist/ (or $HVX_COLLECT) and hvxhci.dll from dist/standins/ or the
# win32 build ($HVX_BUILD, default build/win32). Runs in a prefix of its own
# ($HVX_BENCH_PREFIX). HVX_BENCH_RUNS sets the timed runs per side
# (default 10).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${HVX_BUILD:-$top/build/win32}
runs=${HVX_BENCH_RUNS:-10}
collect=${HVX_COLLECT:-$top/dist/collect.exe}
[ -f "$collect" ] || collect=$build/bin/collect.exe
hci=$top/dist/standins/hvxhci.dll
[ -f "$hci" ] || hci=$build/bin/hvxhci.dll
for f in "$collect" "$hci"; do
    [ -f "$f" ] || { echo "run.sh: $f is missing: build first (scripts/build.sh win32)" >&2; exit 1; }
done

work=$(mktemp -d)
prefix=${HVX_BENCH_PREFIX:-$build/bench-collect-desktop-wineprefix}
export HVX_WINEPREFIX=$prefix
cleanup() {
    "$top/tools/wine-prefix" stop "$prefix" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
"$top/tools/wine-prefix" boot "$prefix" >/dev/null 2>&1 </dev/null

cp "$collect" "$work/collect.exe"
cp "$hci" "$work/hvxhci.dll"
for f in "$top"/samples/desktop/*.hci; do cat "$f"; echo; done >"$work/desktop.hci"
export HVXHCI_FIXTURE=$work/desktop.hci
export HVXHCI_COUNT_FILE=$work/count

requests() {   # switches... -> HHCIRequest calls of that run
    rm -f "$work/count"
    (cd "$work" && "$top/tools/wine-run" "$work/collect.exe" "$@" >/dev/null 2>&1) || true
    tr -d '\r' <"$work/count" | awk '$1 == "requests" { print $2 }'
}

# The calls the request order implies for the sample desktop:
# - /SE 520: processors 5 (speed, type, two caches, serial text) + 1 for
#   the second index that does not answer; EISA 4 for the system board + 1
#   for the next slot that does not answer; 465 PCI pairs; system 6 + hood
#   removal + ownership tag + ROM family = 9; memory sockets 0 to 2 are DIMM
#   sockets with 3 + 4 detail reads each, sockets 3 to 7 answer nothing (1
#   each) = 26; batteries 4, PC card slots 4, docking station 1.
# - /IDE 24: two devices, presence + 8 fields each; 6 indices without one.
# - /MON 22: one monitor, presence + 6 fields + 8 for the details of a 3.30
#   library and EDID 1.3; 7 indices without one.
# - /SC 47: three units at LUN 0 of targets 0, 4 and 6 (requests 30 and 31
#   each); the walk probes LUN 0 of target 0, then per target LUNs 1 to 7 and
#   the targets up to the next one that answers (4 probes to target 4, 2 to
#   target 6, 9 to target 15), the next bus and the next controller: 1 +
#   (7 + 4 + 1) + (7 + 2 + 1) + (7 + 9 + 1 + 1) = 41, plus 6.
declare -A implied=([SE]=520 [IDE]=24 [MON]=22 [SC]=47)
total_implied=$((520 + 24 + 22 + 47))

printf '%-28s %10s %10s\n' run measured implied
sum=0
for c in SE IDE MON SC; do
    n=$(requests "/$c")
    sum=$((sum + ${n:-0}))
    printf '%-28s %10s %10s\n' "collect /$c" "${n:-?}" "${implied[$c]}"
done
full=$(requests)
printf '%-28s %10s %10s\n' "collect (all ten steps)" "${full:-?}" "$total_implied"
[ "${full:-0}" = "$sum" ] || echo "note: the full run made $full calls, the categories alone $sum"
echo "RESULT collect_desktop_hci_requests $(awk -v a="${full:-0}" -v b=$total_implied 'BEGIN { printf "%.3f", a / b }') HHCIRequest calls of a full desktop run on the sample desktop / calls the request order implies ($total_implied)"

now() { date +%s%N; }
out="Z:${work//\//\\}\\desktop.mif"
(cd "$work" && "$top/tools/wine-run" "$work/collect.exe" "/?" >/dev/null 2>&1) || true
file_ns=0 stdout_ns=0 usage_ns=0
for ((i = 0; i < runs; i++)); do
    t0=$(now)
    (cd "$work" && "$top/tools/wine-run" "$work/collect.exe" /F "$out" >/dev/null 2>&1) || true
    t1=$(now)
    (cd "$work" && "$top/tools/wine-run" "$work/collect.exe" >/dev/null 2>&1) || true
    t2=$(now)
    (cd "$work" && "$top/tools/wine-run" "$work/collect.exe" "/?" >/dev/null 2>&1) || true
    t3=$(now)
    file_ns=$((file_ns + t1 - t0))
    stdout_ns=$((stdout_ns + t2 - t1))
    usage_ns=$((usage_ns + t3 - t2))
done
ms() { awk -v n="$1" -v r="$runs" 'BEGIN { printf "%.1f", n / r / 1e6 }'; }
echo "collect /F file (full desktop run): $(ms $file_ns) ms per run"
echo "collect (full desktop run, MIF on standard output): $(ms $stdout_ns) ms per run"
echo "collect /? (usage only): $(ms $usage_ns) ms per run"
echo "RESULT collect_desktop_run_vs_usage $(awk -v a=$file_ns -v b=$usage_ns 'BEGIN { printf "%.2f", a / b }') time of a full desktop run into a file / time of collect /? ($runs runs each, Wine)"
echo "RESULT collect_desktop_stdout_vs_file $(awk -v a=$stdout_ns -v b=$file_ns 'BEGIN { printf "%.2f", a / b }') time of a full desktop run to standard output / into a file ($runs runs each, Wine)"
