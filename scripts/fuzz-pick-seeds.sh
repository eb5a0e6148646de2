#!/bin/bash
# fuzz-pick-seeds.sh <target> [most seeds, default 10]
#
# Proposes seeds for a fuzz target: of the inputs its grown corpus
# (build/fuzz/runs/<target>.corpus) holds, those that reach decoder lines
# no target's seed corpus reaches, picked greedily (most new lines first)
# with the coverage build (scripts/build.sh cover). Each pick is copied to
# build/cover/picks/<target>/ under the name of the decoder function where
# it reaches the most new lines, and a line tells what it adds. Review the
# picks, rename them for what they show and copy the good ones into the
# target's corpus/ directory.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
target=$1
most=${2:-10}
read -r _ fuzzbin seeds < <(grep "^$target " "$top/build/fuzz/fuzzers.txt")
read -r _ coverbin _ < <(grep "^$target " "$top/build/cover/fuzzers.txt")
grown=$top/build/fuzz/runs/$target.corpus
profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
cov=$(command -v llvm-cov-14 || command -v llvm-cov)
work=$top/build/cover/picks/$target.work
picks=$top/build/cover/picks/$target
rm -rf "$work" "$picks"
mkdir -p "$work/merged" "$work/lines" "$picks"
sources=()
for d in collect/core/src collect/core/server collect/core/desktop monci/core/src agtsetup/core/src; do
    for f in "$top/$d"/*.cpp; do [ -f "$f" ] && sources+=("$f"); done
done

# The covered decoder lines of some inputs, one "file:line" a line.
lines_of() {
    local out=$1; shift
    rm -f "$work"/*.profraw
    LLVM_PROFILE_FILE="$work/%p.profraw" "$coverbin" -runs=0 "$@" >/dev/null 2>&1 || true
    "$profdata" merge "$work"/*.profraw -o "$work/p.profdata"
    "$cov" export -format=lcov -instr-profile "$work/p.profdata" "$coverbin" "${sources[@]}" |
        awk -F'[:,]' '/^SF:/ { f = $2 } /^DA:/ && $3 > 0 { print f ":" $2 }' | sort -u >"$out"
}
# Candidates: the inputs that add libFuzzer features over the seeds.
cp "$seeds"/* "$work/merged/"
"$fuzzbin" -merge=1 "$work/merged" "$grown" >/dev/null 2>&1
# What the seed corpora of all targets reach already.
HVX_COVER_SEEDS_ONLY=1 HVX_COVER_PROFILE="$work/seeds" bash "$top/scripts/fuzz-coverage.sh" >/dev/null 2>&1 || true
objects=()
while read -r _ bin _; do
    if [ ${#objects[@]} = 0 ]; then objects=("$bin"); else objects+=(-object "$bin"); fi
done <"$top/build/cover/fuzzers.txt"
"$cov" export -format=lcov -instr-profile "$work/seeds/merged.profdata" "${objects[@]}" \
    "${sources[@]}" 2>/dev/null |
    awk -F'[:,]' '/^SF:/ { f = $2 } /^DA:/ && $3 > 0 { print f ":" $2 }' | sort -u >"$work/have"
for f in "$work/merged"/*; do
    [ -e "$seeds/$(basename "$f")" ] && continue
    mkdir -p "$work/one"; rm -f "$work/one"/*; cp "$f" "$work/one/"
    lines_of "$work/lines/$(basename "$f")" "$work/one"
done

# lcov function records of the whole corpus, for the names: "file line name".
"$cov" export -format=lcov -instr-profile "$work/p.profdata" "$coverbin" "${sources[@]}" |
    awk '/^SF:/ { f = substr($0, 4) }
         /^FN:/ { s = substr($0, 4); c = index(s, ","); print f, substr(s, 1, c - 1), substr(s, c + 1) }' |
    sed 's/ [^ :]*\.cpp:/ /' >"$work/functions"

for ((n = 0; n < most; n++)); do
    best= gain=0
    for f in "$work/lines"/*; do
        g=$(comm -23 "$f" "$work/have" | wc -l)
        if [ "$g" -gt "$gain" ]; then best=$f gain=$g; fi
    done
    [ -n "$best" ] || break
    new=$(comm -23 "$best" "$work/have")
    # Named for the file and function holding most of the new lines (the
    # last function starting at or before each line).
    where=$(echo "$new" | while IFS=: read -r file line; do
                awk -v f="$file" -v l="$line" '$1 == f && $2 <= l && $2 > at { at = $2; n = $3 }
                    END { print f, n }' "$work/functions"
            done | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2, $3 }')
    stem=$(basename "${where%% *}" .cpp)
    fn=$(echo "${where#* }" | c++filt | sed 's/(anonymous namespace):://g; s/(.*//; s/\[abi:cxx11\]//g; s/.*:://; s/[^A-Za-z0-9_]//g')
    first=$(echo "$new" | head -1)
    name=$stem-${fn:-line${first##*:}}
    base=$name i=2
    while [ -e "$picks/$name" ]; do name=$base-$i i=$((i + 1)); done
    cp "$work/merged/$(basename "$best")" "$picks/$name"
    echo "$name: +$gain lines ($(stat -c %s "$work/merged/$(basename "$best")") bytes):" \
        "$(echo "$new" | sed "s|^$top/||" | awk -F: '{ a[$1] = a[$1] " " $2 } END { for (f in a) printf "%s%s; ", f, a[f] }')"
    sort -u "$work/have" "$best" -o "$work/have"
    rm -f "$best"
done
rm -rf "$work"
