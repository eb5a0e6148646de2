#!/bin/bash
# fuzz.sh [executions per target] [target-name-filter]
# fuzz.sh --table [target-name-filter]
#
# Runs every libFuzzer target of build/fuzz (scripts/build.sh fuzz) for the
# given number of executions (default 1000000), several at a time, starting
# from its seed corpus, and prints one row per target: executions, crashes,
# hangs and sanitizer findings. Exit status 1 when any target found anything.
# The filter is an extended regular expression over the target names
# ("scsi", "monci|ini"). --table only prints the table of the last runs.
#
# HVX_JOBS fuzzers run at once (default: the number of processors). With
# HVX_FUZZ_PARTS=n each target runs as n processes of executions/n each that
# share one corpus (libFuzzer reloads it every second), so a slow target
# spreads over free processors; the row sums its parts. HVX_FUZZ_SECONDS
# bounds the time of each part (libFuzzer's -max_total_time).
# The corpus a target grows stays in build/fuzz/runs/<target>.corpus for the
# next run and for scripts/fuzz-coverage.sh; a run replaces only the logs of
# the targets it runs. When the coverage build exists (scripts/build.sh
# cover), the coverage table of scripts/fuzz-coverage.sh follows.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
table_only=0
if [ "${1:-}" = --table ]; then table_only=1; shift; set -- 0 "$@"; fi
runs=${1:-1000000}
filter=${2:-}
list=$top/build/fuzz/fuzzers.txt
[ -f "$list" ] || { echo "fuzz.sh: no $list; run scripts/build.sh fuzz first" >&2; exit 2; }
out=$top/build/fuzz/runs
mkdir -p "$out"
jobs=${HVX_JOBS:-$(nproc)}
parts=${HVX_FUZZ_PARTS:-1}
part_runs=$(( (runs + parts - 1) / parts ))
limit=()
[ -z "${HVX_FUZZ_SECONDS:-}" ] || limit=(-max_total_time="$HVX_FUZZ_SECONDS")

run_part() {
    local name=$1 bin=$2 seeds=$3 part=$4
    local work=$out/$name.corpus
    local args=()
    [ -d "$seeds" ] && args+=("$seeds")
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$bin" -runs="$part_runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${limit[@]}" \
        -error_exitcode=77 -timeout_exitcode=78 -artifact_prefix="$out/$name." \
        "$work" "${args[@]}" >"$out/$name.$part.log" 2>&1
    echo $? >"$out/$name.$part.status"
}
names=()
while read -r name bin seeds; do
    [ -n "$name" ] || continue
    [ -z "$filter" ] || [[ $name =~ $filter ]] || continue
    names+=("$name")
    [ $table_only = 0 ] || continue
    rm -f "$out/$name".*.log "$out/$name".*.status "$out/$name".crash-* "$out/$name".timeout-* \
        "$out/$name".leak-* "$out/$name".oom-*
    mkdir -p "$out/$name.corpus"
    for ((part = 1; part <= parts; part++)); do
        run_part "$name" "$bin" "$seeds" "$part" &
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    done
done <"$list"
wait

status=0
printf '%-34s %12s %8s %6s %9s\n' target executions crashes hangs findings
for name in "${names[@]}"; do
    execs=0 crashes=0 hangs=0 findings=0
    compgen -G "$out/$name.*.log" >/dev/null || continue   # never ran
    for log in "$out/$name".*.log; do
        part=${log%.log}
        rc=$(cat "$part.status" 2>/dev/null || echo 1)
        n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
        execs=$((execs + ${n:-0}))
        c=0 h=0
        grep -qE 'deadly signal|SEGV|==ERROR: libFuzzer' "$log" && c=1
        { [ "$rc" = 78 ] || grep -q 'ALARM: working on the last Unit' "$log"; } && h=1
        f=$(grep -cE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$log")
        if [ "$rc" != 0 ] && [ "$c$h" = 00 ] && [ "$f" = 0 ]; then c=1; fi
        crashes=$((crashes + c)) hangs=$((hangs + h)) findings=$((findings + f))
    done
    [ "$crashes$hangs$findings" = 000 ] || status=1
    printf '%-34s %12s %8s %6s %9s\n' "$name" "$execs" "$crashes" "$hangs" "$findings"
done

if [ -x "$top/scripts/fuzz-coverage.sh" ] && [ -f "$top/build/cover/fuzzers.txt" ]; then
    echo
    bash "$top/scripts/fuzz-coverage.sh" "$filter" || status=1
fi
exit $status
