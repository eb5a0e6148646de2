#!/bin/bash
# collect on machines far larger than the sample, under Wine: the full
# server run (/F file) against bare_walk (bench/collect-startup: a program
# with no C runtime that reads every value of the same agent table keys and
# writes one line per value) at 1x, 10x and 100x the large sample server's
# standard equipment (processors, caches, EISA slots, board revisions, PCI
# slots, memory modules; the other areas as in the sample), and at 16,000
# processors with 48,000 caches and 16,000 EISA slots with 16,000 board
# revisions that match none of them. A ratio that grows with the size means
# a cost that grows faster than the machine.
# Then the table reader's bounds: a software version table of 65,536
# records of 301 bytes (count x size beyond the 16 MiB of one table) must be
# refused before a value is read, so collect /SW costs what it costs
# without that table.
#   RESULT collect-growth-<size> <ratio>   collect / bare walk
#   RESULT collect-growth-bound  <ratio>   collect /SW with / without the oversize table
# Rounds A B A B A B of each pair, the median of the round ratios. Builds
# nothing: collect.exe from dist/ ($HVX_COLLECT), agentfix.exe from
# dist/standins/, bare_walk.exe from the win32 build ($HVX_BUILD).
# HVX_BENCH_ROUNDS sets the rounds per side (default 3).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/bench/lib/winetime.sh"
bench_programs
rounds=${HVX_BENCH_ROUNDS:-3}

bench_prefix
cp "$collect" "$work/run/collect.exe"
cp "$walk" "$work/run/bare_walk.exe"

# The areas other than standard equipment, as in the large sample (the
# software version table apart, for the bounds below).
others=$work/others.fix
: >"$others"
for f in "$top"/samples/large-server/*.fix; do
    case $(basename "$f") in
        equipment.fix | software.fix) ;;
        *) cat "$f" >>"$others" ;;
    esac
done
software=$top/samples/large-server/software.fix

# equipment <processors> <EISA slots> <board revisions> <PCI slots> <modules>:
# standard equipment tables of that size. Processor i has number i and three
# caches (L1, L2, L3); EISA slot i has number i mod 256; board revision i
# names slot i, from the last to the first (the sample's order), so only
# the first 256 can match; the system board, ROM, security, memory and hot
# plug tables are the sample's.
equipment() {
    awk -v cpus="$1" -v eisa="$2" -v revs="$3" -v pci="$4" -v mods="$5" 'BEGIN {
        print "service HvMgHost"
        print "table 4"
        for (i = 0; i < cpus; i++)
            printf "record\nu32 0 %d\ntext 8 \"Intel Pentium III Xeon\"\nu32 264 700\n", i
        print "table 11"
        for (i = 0; i < cpus; i++)
            printf "record\nu32 0 %d\nu8 4 1\nu32 5 32\nrecord\nu32 0 %d\nu8 4 2\nu32 5 1024\nrecord\nu32 0 %d\nu8 4 3\nu32 5 2048\n", i, i, i
        print "table 9"
        for (i = 0; i < eisa; i++)
            printf "record\nu8 0 %d\ntext 13 \"HVX%04d\"\ntext 22 \"Halvex Fast-Wide SCSI-2 Controller\"\n", i % 256, i % 10000
        print "table 51"
        for (i = revs - 1; i >= 0; i--)
            printf "record\nu32 0 %d\nu8 24 %d\n", i, (i * 69 + 1) % 256
        print "table 77"
        for (i = 0; i < pci; i++)
            printf "record\nu32 12 %d\nu32 28 %d\ntext 36 \"Halvex 10/100 TX Network Controller\"\nu16 204 %d\n", i, i, 44544 + i % 1000
        print "table 3"
        for (i = 0; i < mods; i++)
            printf "record\nu32 0 %d\nu32 4 %d\nu32 8 65536\nu32 12 8\nu32 16 60\n", int(i / 16), i % 16
    }'
    sed -n '/^table 2 /,/^table 3 /p' "$top/samples/large-server/equipment.fix" | sed '$d'
}

# compare <label> <command A> <command B> <loop>: rounds in turn, one warm-up
# each; prints the per-run times and sets $ratio.
compare() {
    local a=() b=() ratios=() i
    round "$2" 1 >/dev/null
    round "$3" 1 >/dev/null
    for ((i = 0; i < rounds; i++)); do
        a+=("$(round "$2" "$4")")
        b+=("$(round "$3" "$4")")
        ratios+=("$(awk -v a="${a[i]}" -v b="${b[i]}" 'BEGIN { printf "%.4f", a / b }')")
    done
    printf '  %-22s' "${2%% *}"; for t in "${a[@]}"; do printf ' %9s' "$(ms "$t" "$4")"; done; printf '  ms per run\n'
    printf '  %-22s' "${3%% *}"; for t in "${b[@]}"; do printf ' %9s' "$(ms "$t" "$4")"; done; printf '  ms per run\n'
    ratio=$(echo "${ratios[*]}" | median)
    ratio=$(awk -v r="$ratio" 'BEGIN { printf "%.2f", r }')
    printf '  %-22s %9s\n' "ratio (median)" "$ratio"
}

# size <name> <loop> <processors> <EISA slots> <revisions> <PCI slots> <modules>
size() {
    local name=$1 loop=$2
    shift 2
    { equipment "$@"; cat "$others" "$software"; } >"$work/machine.fix"
    "$top/tools/wine-run" "$agentfix" "$(win "$work/machine.fix")" >/dev/null
    # Both sides must have read the data.
    (cd "$work/run" && wine collect.exe /F full.mif >/dev/null 2>&1) || true
    (cd "$work/run" && wine bare_walk.exe walk.txt >/dev/null 2>&1) || true
    local cpus slots values
    cpus=$(grep -c 'NAME = "HALVEX CPU"' "$work/run/full.mif" 2>/dev/null || true)
    slots=$(grep -c 'NAME = "HALVEX EISA/PCI SLOTS"' "$work/run/full.mif" 2>/dev/null || true)
    values=$(wc -l <"$work/run/walk.txt" 2>/dev/null || echo 0)
    echo "$name: $1 processors, $(($1 * 3)) caches, $2 EISA slots, $3 board revisions, $4 PCI slots, $5 modules"
    echo "  collect wrote ${cpus:-0} CPU and ${slots:-0} slot groups; bare_walk read $values values; $loop runs per round"
    [ "${cpus:-0}" = "$1" ] && [ "$values" -gt 0 ] || { echo "run.sh: $name: a side did not read the data" >&2; exit 1; }
    compare "$name" "collect.exe /F full.mif" "bare_walk.exe walk.txt" "$loop"
    echo "RESULT collect-growth-$name $ratio collect full server run /F against a bare walk of its registry keys, $1 processors, $2 EISA slots (Wine, median of $rounds rounds)"
}

size 1x 20 8 12 12 24 64
size 10x 5 80 120 120 240 640
size 100x 2 800 1200 1200 2400 6400
size 16000 1 16000 16000 16000 24 64

# The reader's bounds: at most 65,536 records, 1 MiB per record and 16 MiB
# (count x longest record) per table. A software version table of 65,536
# records of 301 bytes (19.7 MB) is refused before a value is read: collect
# /SW then costs what it costs with the sample's table.
echo "reader bounds: 65536 records, 1048576 bytes per record, 16777216 bytes per table (count x longest record)"
cat "$others" "$software" >"$work/small.fix"
{ cat "$others"; printf 'table 75\nrecord 301\nu8 4 2\ntext 6 "HVXMGMT.EXE"\ntext 522 "4.00"\nrepeat 65535\n'; } >"$work/big.fix"
"$top/tools/wine-run" "$agentfix" "$(win "$work/big.fix")" >/dev/null
(cd "$work/run" && wine collect.exe /SW /F big.mif >/dev/null 2>&1) || true
grep -q 'Software Version Information Not Available' "$work/run/big.mif" 2>/dev/null &&
    echo "  a table of 65536 records of 301 bytes: refused (Software Version Information Not Available)" ||
    { echo "run.sh: the oversize software version table was not refused" >&2; exit 1; }
big_ns=() small_ns=() ratios=()
for ((i = 0; i < rounds; i++)); do
    "$top/tools/wine-run" "$agentfix" "$(win "$work/big.fix")" >/dev/null
    big_ns+=("$(round "collect.exe /SW /F big.mif" 10)")
    "$top/tools/wine-run" "$agentfix" "$(win "$work/small.fix")" >/dev/null
    small_ns+=("$(round "collect.exe /SW /F small.mif" 10)")
    ratios+=("$(awk -v a="${big_ns[i]}" -v b="${small_ns[i]}" 'BEGIN { printf "%.4f", a / b }')")
done
printf '  %-22s' "/SW, 65536 x 301"; for t in "${big_ns[@]}"; do printf ' %9s' "$(ms "$t" 10)"; done; printf '  ms per run\n'
printf '  %-22s' "/SW, sample's table"; for t in "${small_ns[@]}"; do printf ' %9s' "$(ms "$t" 10)"; done; printf '  ms per run\n'
ratio=$(awk -v r="$(echo "${ratios[*]}" | median)" 'BEGIN { printf "%.2f", r }')
printf '  %-22s %9s\n' "ratio (median)" "$ratio"
echo "RESULT collect-growth-bound $ratio collect /SW with a software version table of 65536 records of 301 bytes (refused unread) against the sample's table (Wine, median of $rounds rounds of 10 runs)"
