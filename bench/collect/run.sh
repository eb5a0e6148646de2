#!/bin/bash
# collect on the large sample server: `collect /SE /F` under Wine against a
# baseline in the same prefix (`reg export` of the same agent keys), several
# runs of each, and the peak heap of QueryAgentTable against the size of the
# tables it returns, measured natively. Builds nothing: uses the win32 build
# ($HVX_BUILD, default build/win32) for agentfix.exe and collect.exe
# (dist/collect.exe when present, or $HVX_COLLECT) and the native build
# ($HVX_NATIVE_BUILD, default build/native) for the memory count. Runs in a
# prefix of its own ($HVX_BENCH_PREFIX) so it leaves the test prefix alone.
# HVX_BENCH_RUNS sets the runs per side (default 10).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${HVX_BUILD:-$top/build/win32}
native=${HVX_NATIVE_BUILD:-$top/build/native}
runs=${HVX_BENCH_RUNS:-10}
collect=${HVX_COLLECT:-$top/dist/collect.exe}
[ -f "$collect" ] || collect=$build/bin/collect.exe
agentfix=$build/bin/agentfix.exe
membench=$native/bin/collect_query_mem_bench
for f in "$collect" "$agentfix"; do
    [ -f "$f" ] || { echo "run.sh: $f is missing: build first (scripts/build.sh win32)" >&2; exit 1; }
done

work=$(mktemp -d)
prefix=${HVX_BENCH_PREFIX:-$build/bench-collect-wineprefix}
export HVX_WINEPREFIX=$prefix
cleanup() {
    "$top/tools/wine-prefix" stop "$prefix" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
"$top/tools/wine-prefix" boot "$prefix"

cat "$top"/samples/large-server/*.fix >"$work/large.fix"
"$top/tools/wine-run" "$agentfix" "Z:${work//\//\\}\\large.fix" >/dev/null
out="Z:${work//\//\\}\\se.mif"
reg="Z:${work//\//\\}\\agents.reg"

now() { date +%s%N; }
# One untimed run of each side first: both then start from a warm prefix.
"$top/tools/wine-run" "$collect" /SE /F "$out" >/dev/null 2>&1
WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all wine reg export 'HKLM\SYSTEM\HalvexServer' "$reg" /y >/dev/null 2>&1

collect_ns=0 export_ns=0
for ((i = 0; i < runs; i++)); do
    t0=$(now)
    "$top/tools/wine-run" "$collect" /SE /F "$out" >/dev/null 2>&1
    t1=$(now)
    WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all wine reg export 'HKLM\SYSTEM\HalvexServer' "$reg" /y >/dev/null 2>&1
    t2=$(now)
    collect_ns=$((collect_ns + t1 - t0))
    export_ns=$((export_ns + t2 - t1))
done
groups=$(grep -c 'Start Group' "$work/se.mif" || true)
ms() { awk -v n="$1" -v r="$runs" 'BEGIN { printf "%.1f", n / r / 1e6 }'; }
echo "collect /SE /F on the large sample: $(ms $collect_ns) ms per run, $groups groups"
echo "reg export HKLM\\SYSTEM\\HalvexServer:  $(ms $export_ns) ms per run"
echo "RESULT collect_se_vs_reg_export $(awk -v a=$collect_ns -v b=$export_ns 'BEGIN { printf "%.2f", a / b }') time of collect /SE /F / time of reg export of the same agent keys ($runs runs each, Wine)"

if [ -x "$membench" ]; then
    ASAN_OPTIONS=detect_leaks=0 "$membench" "$top"/samples/large-server/*.fix
else
    echo "run.sh: $membench is missing: build the native configuration for the memory count" >&2
fi
