#!/bin/bash
# fuzz.sh [executions per target] [target-name-filter]
#
# Runs every libFuzzer target of build/fuzz (scripts/build.sh fuzz) for the
# given number of executions (default 1000000), several at a time, starting
# from its seed corpus, and prints one row per target: executions, crashes,
# hangs and sanitizer findings. Exit status 1 when any target found anything.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
filter=${2:-}
list=$top/build/fuzz/fuzzers.txt
[ -f "$list" ] || { echo "fuzz.sh: no $list; run scripts/build.sh fuzz first" >&2; exit 2; }
out=$top/build/fuzz/runs
rm -rf "$out"
mkdir -p "$out"
jobs=${HVX_JOBS:-$(nproc)}

run_one() {
    local name=$1 bin=$2 seeds=$3 runs=$4 out=$5
    local work=$out/$name.corpus
    mkdir -p "$work"
    local args=()
    [ -d "$seeds" ] && args+=("$seeds")
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$bin" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -error_exitcode=77 -timeout_exitcode=78 -artifact_prefix="$out/$name." \
        "$work" "${args[@]}" >"$out/$name.log" 2>&1
    echo $? >"$out/$name.status"
}
while read -r name bin seeds; do
    [ -n "$name" ] || continue
    [ -z "$filter" ] || [[ $name == *$filter* ]] || continue
    run_one "$name" "$bin" "$seeds" "$runs" "$out" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done <"$list"
wait

status=0
printf '%-34s %12s %8s %6s %9s\n' target executions crashes hangs findings
for log in "$out"/*.log; do
    [ -f "$log" ] || continue
    name=$(basename "$log" .log)
    rc=$(cat "$out/$name.status" 2>/dev/null || echo 1)
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    crashes=0 hangs=0 findings=0
    grep -qE 'deadly signal|SEGV|==ERROR: libFuzzer' "$log" && crashes=1
    [ "$rc" = 78 ] || grep -q 'ALARM: working on the last Unit' "$log" && hangs=1
    findings=$(grep -cE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$log")
    if [ "$rc" != 0 ] && [ "$crashes$hangs" = 00 ] && [ "$findings" = 0 ]; then crashes=1; fi
    [ "$crashes$hangs$findings" = 000 ] || status=1
    printf '%-34s %12s %8s %6s %9s\n' "$name" "${execs:-0}" "$crashes" "$hangs" "$findings"
done
exit $status
