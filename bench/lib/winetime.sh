# Sourced by the Wine benchmarks of collect: a Wine prefix of the
# benchmark's own and the time of a program run many times over. Needs $top.
#   bench_programs     sets build ($HVX_BUILD, default build/win32),
#                      collect ($HVX_COLLECT, default dist/collect.exe),
#                      agentfix (dist/standins/, else the build's) and walk
#                      (the build's bare_walk.exe); ends the benchmark when
#                      one is missing
#   bench_prefix       makes $work (removed at exit) with the folder
#                      $work/run ($dir: its Windows name) for the programs
#                      to time, and boots the prefix ($HVX_BENCH_PREFIX, or
#                      one in $work), exported for wine and tools/wine-run
#   win <path>         the Windows name of a Unix path
#   round <cmd> <n>    nanoseconds of one cmd process that runs the command
#                      (a program in $work/run and its arguments) n times,
#                      so Wine's process start is in every run
#   median             the median of the numbers on standard input
#   ms <ns> <n>        milliseconds per run of a round of n runs
win() { echo "Z:${1//\//\\}"; }

bench_programs() {
    build=${HVX_BUILD:-$top/build/win32}
    collect=${HVX_COLLECT:-$top/dist/collect.exe}
    agentfix=$top/dist/standins/agentfix.exe
    [ -f "$agentfix" ] || agentfix=$build/bin/agentfix.exe
    walk=$build/bin/bare_walk.exe
    local f
    for f in "$collect" "$agentfix" "$walk"; do
        [ -f "$f" ] || { echo "run.sh: $f is missing: build first (scripts/build.sh ship win32)" >&2; exit 1; }
    done
}

bench_prefix() {
    work=$(mktemp -d)
    prefix=${HVX_BENCH_PREFIX:-$work/wineprefix}
    export HVX_WINEPREFIX=$prefix WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
    trap '"$top/tools/wine-prefix" stop "$prefix" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
    "$top/tools/wine-prefix" boot "$prefix" >/dev/null 2>&1 </dev/null
    mkdir -p "$work/run"
    dir=$(win "$work/run")
}

round() {
    local t0 t1
    t0=$(date +%s%N)
    (cd "$work/run" && wine cmd /c "for /L %i in (1,1,$2) do @$dir\\$1" </dev/null >/dev/null 2>&1) || true
    t1=$(date +%s%N)
    echo $((t1 - t0))
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ms() { awk -v n="$1" -v l="$2" 'BEGIN { printf "%.2f", n / l / 1e6 }'; }
