#!/bin/bash
# What a run of collect costs above the work it must do, under Wine:
#   - collect's full server run (no switch, /F file) on the large sample
#     against bare_walk, a program with no C runtime that reads every value
#     of the agent table keys collect reads and writes one line per value
#     to a file;
#   - `collect /?` against bare_empty, a program that only starts and ends.
# Each side runs 30 times in one `wine cmd /c for /L` loop (so Wine's own
# process start is in both), in rounds taken in turn A B A B A B; the
# ratio is the median of the rounds' ratios A/B (a round of A and the round
# of B after it see the same load on the machine).
#   RESULT collect-startup-full <ratio>
#   RESULT collect-startup-usage <ratio>
# Builds nothing: collect.exe from dist/ ($HVX_COLLECT), agentfix.exe from
# dist/standins/, bare_walk.exe and bare_empty.exe from the win32 build
# ($HVX_BUILD, default build/win32). HVX_BENCH_LOOP sets the runs per round
# (default 30), HVX_BENCH_ROUNDS the rounds per side (default 3).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/bench/lib/winetime.sh"
bench_programs
empty=$build/bin/bare_empty.exe
[ -f "$empty" ] || { echo "run.sh: $empty is missing: build first (scripts/build.sh ship win32)" >&2; exit 1; }
loop=${HVX_BENCH_LOOP:-30}
rounds=${HVX_BENCH_ROUNDS:-3}

bench_prefix

cat "$top"/samples/large-server/*.fix >"$work/large.fix"
"$top/tools/wine-run" "$agentfix" "$(win "$work/large.fix")" >/dev/null
cp "$collect" "$work/run/collect.exe"
cp "$walk" "$work/run/bare_walk.exe"
cp "$empty" "$work/run/bare_empty.exe"

# A against B, rounds in turn; prints the per-run times and sets $ratio.
compare() {   # label-A command-A label-B command-B
    local a=() b=() i
    round "$2" "$loop" >/dev/null   # warm-up of both sides
    round "$4" "$loop" >/dev/null
    for ((i = 0; i < rounds; i++)); do
        a+=("$(round "$2" "$loop")")
        b+=("$(round "$4" "$loop")")
    done
    local ratios=()
    for ((i = 0; i < rounds; i++)); do
        ratios+=("$(awk -v a="${a[i]}" -v b="${b[i]}" 'BEGIN { printf "%.4f", a / b }')")
    done
    printf '%-24s' "$1"; for t in "${a[@]}"; do printf ' %8s' "$(ms "$t" "$loop")"; done; printf '  ms per run\n'
    printf '%-24s' "$3"; for t in "${b[@]}"; do printf ' %8s' "$(ms "$t" "$loop")"; done; printf '  ms per run\n'
    printf '%-24s' "ratio"; for r in "${ratios[@]}"; do printf ' %8.2f' "$r"; done; printf '\n'
    ratio=$(echo "${ratios[*]}" | median)
    ratio=$(awk -v r="$ratio" 'BEGIN { printf "%.2f", r }')
}

# Both sides must have read the data: the MIF and the walk's lines.
(cd "$work/run" && wine collect.exe /F full.mif >/dev/null 2>&1) || true
(cd "$work/run" && wine bare_walk.exe walk.txt >/dev/null 2>&1) || true
groups=$(grep -c 'Start Group' "$work/run/full.mif" 2>/dev/null || true)
values=$(wc -l <"$work/run/walk.txt" 2>/dev/null || echo 0)
echo "large sample: collect wrote ${groups:-0} groups, bare_walk $values values ($loop runs per round, $rounds rounds)"
[ "${groups:-0}" -gt 0 ] && [ "$values" -gt 0 ] || { echo "run.sh: a side read nothing" >&2; exit 1; }

compare "collect /F full.mif" "collect.exe /F full.mif" "bare_walk walk.txt" "bare_walk.exe walk.txt"
echo "RESULT collect-startup-full $ratio collect full server run /F on the large sample against a bare walk of its registry keys (Wine, median of $rounds rounds of $loop runs each)"
compare "collect /?" "collect.exe /?" "bare_empty" "bare_empty.exe"
echo "RESULT collect-startup-usage $ratio collect /? against an empty program (Wine, median of $rounds rounds of $loop runs each)"
