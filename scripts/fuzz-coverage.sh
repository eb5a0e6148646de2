#!/bin/bash
# fuzz-coverage.sh [target-name-filter]
#
# Line and branch coverage of the decoders from the fuzz corpora: replays
# each target of the coverage build (scripts/build.sh cover) once over its
# seed corpus and the corpus scripts/fuzz.sh grew (build/fuzz/runs/<target>.corpus),
# merges the profiles of all targets and prints one row per decoder source
# file (the union over the targets): lines and branches covered, in percent.
# HVX_COVER_SEEDS_ONLY=1 replays only the seed corpora of the repository;
# HVX_COVER_PROFILE names another directory for the profiles.
# The profiles stay in build/cover/profile (merged.profdata) for
#   llvm-cov-14 show -instr-profile build/cover/profile/merged.profdata \
#     build/cover/bin/<target> [-object build/cover/bin/<other target>...] <file>
# to see the lines no input reaches.
# Exit status 1 when a replay failed (an input that crashes the build).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
filter=${1:-}
list=$top/build/cover/fuzzers.txt
[ -f "$list" ] || { echo "fuzz-coverage.sh: no $list; run scripts/build.sh cover first" >&2; exit 2; }
profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
cov=$(command -v llvm-cov-14 || command -v llvm-cov)
grown=$top/build/fuzz/runs
prof=${HVX_COVER_PROFILE:-$top/build/cover/profile}
mkdir -p "$prof"
exec 9>"$prof.lock"
flock 9   # one replay at a time: several fuzz.sh runs may end together
rm -rf "$prof"
mkdir -p "$prof"

# The platform-free code that reads outside data.
decoder_dirs=(collect/core/src collect/core/server collect/core/desktop monci/core/src agtsetup/core/src)
sources=()
for d in "${decoder_dirs[@]}"; do
    for f in "$top/$d"/*.cpp; do [ -f "$f" ] && sources+=("$f"); done
done

status=0
objects=()
while read -r name bin seeds; do
    [ -n "$name" ] || continue
    [ -z "$filter" ] || [[ $name =~ $filter ]] || continue
    dirs=()
    [ -d "$seeds" ] && dirs+=("$seeds")
    [ "${HVX_COVER_SEEDS_ONLY:-0}" = 1 ] || [ ! -d "$grown/$name.corpus" ] || dirs+=("$grown/$name.corpus")
    [ ${#dirs[@]} -gt 0 ] || continue
    # -runs=0: every input once, nothing new is written.
    if ! LLVM_PROFILE_FILE="$prof/$name.%p.profraw" "$bin" -runs=0 -timeout=60 -rss_limit_mb=4096 \
            "${dirs[@]}" >"$prof/$name.log" 2>&1; then
        echo "fuzz-coverage.sh: replay of $name failed, see $prof/$name.log" >&2
        status=1
    fi
    if [ ${#objects[@]} = 0 ]; then objects=("$bin"); else objects+=(-object "$bin"); fi
done <"$list"
[ ${#objects[@]} -gt 0 ] || { echo "fuzz-coverage.sh: no target matches" >&2; exit 2; }
"$profdata" merge -sparse "$prof"/*.profraw -o "$prof/merged.profdata" || exit 1
rm -f "$prof"/*.profraw

# llvm-cov report columns: Filename, Regions, Missed, Cover, Functions,
# Missed, Executed, Lines, Missed, Cover, Branches, Missed, Cover.
printf '%-40s %7s %8s %9s %10s\n' "decoder source" lines missed branches missed
# (The fuzz targets' own helpers differ between targets: llvm-cov warns
# that their data mismatch; the decoders are the same objects in all.)
"$cov" report -instr-profile "$prof/merged.profdata" "${objects[@]}" "${sources[@]}" 2>/dev/null |
    awk -v top="$top/" -v list="${sources[*]}" '
        BEGIN { n = split(list, src, " ") }
        NF == 13 && $1 != "Filename" {
            # llvm-cov leaves out the directories all rows share.
            name = $1
            for (i = 1; i <= n; i++)
                if (substr(src[i], length(src[i]) - length(name)) == "/" name) name = src[i]
            sub("^" top, "", name)
            if (name == "TOTAL") name = "all decoders"
            printf "%-40s %7s %8s %9s %10s\n", name, $10, $9, $13, $12
        }'
exit $status
