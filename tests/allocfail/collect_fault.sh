#!/bin/bash
# collect.exe's fault-injecting twin (build/ship/fault, the shipped runtime
# with HVX_FAIL_ALLOC) under Wine: the sample server (standard output, /M,
# /F) and the sample desktop. A counting run gives the allocations of the
# whole run and what a clean run writes; then every allocation fails in
# turn, each in a folder of its own that holds the outputs of an earlier
# run. Each such run must exit 1 with "ERROR: Not enough memory." on
# standard error (no crash, no success), and every output file must be
# either the earlier one or the clean run's, whole: never half-written,
# never lost. Then the same run again with nothing failing must write what
# the clean run wrote.
set -u
src=${HVX_SRC:?} bin=${HVX_BIN:?} run=${HVX_WINE_RUN:?}
# Every run goes through the era check (erarun: a breach exits 125).
era=$bin/erarun.exe
fault=${HVX_FAULT_DIST:?}
collect=$fault/collect.exe
jobs=${HVX_SWEEP_JOBS:-4}
export WINEPREFIX=${HVX_WINEPREFIX:?} WINEDEBUG=-all
# shellcheck source=../../tools/testlib.sh
. "$src/tools/testlib.sh"
[ -f "$collect" ] || { echo "FAIL: no $collect (scripts/build.sh ship builds it)"; exit 1; }
work=$(mktemp -d)
apppath='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\HvxAlert.exe'
cleanup() {
    "$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true
    wine reg delete "$apppath" /f >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
gather() {   # dir pattern out
    : >"$3"
    for f in "$1"/$2; do
        [ -f "$f" ] && { cat "$f"; echo; } >>"$3"
    done
}

# The earlier outputs a folder holds before a run: a file of that name with
# other text.
seed() {   # dir
    mkdir -p "$1"
    for n in 0 1 2 3 4 5 6 7 8 9; do printf 'earlier run\r\n' >"$1/HALVEX$n.MIF"; done
    printf 'earlier run\r\n' >"$1/OUT.MIF"
}
# What a run left in its folder: every file and its text, and its standard
# output.
effects() {   # dir
    (cd "$1" && for f in *; do [ "$f" = stdout ] || [ "$f" = stderr ] || { echo "== $f"; cat "$f"; }; done
     echo "== standard output"; cat stdout)
}

# One failure point: in a folder of its own, the failed run, the check of
# its files, the run again, the comparison.
point() {   # n label switches...
    local n=$1 label=$2
    shift 2
    local d=$work/$label.$n rc=0 f
    seed "$d"
    (cd "$d" && HVX_FAIL_ALLOC=$n wine "$era" "$collect" "$@" >stdout 2>stderr) || rc=$?
    if [ $rc -ne 1 ] || ! tr -d '\r' <"$d/stderr" | grep -q 'ERROR: Not enough memory\.$'; then
        echo "FAIL: $label: allocation $n failed: exit $rc"
        tr -d '\r' <"$d/stderr" | tail -3
        return
    fi
    for f in "$d"/*; do
        case ${f##*/} in stdout | stderr) continue ;; esac
        if ! cmp -s "$f" "$work/$label.seed" && ! cmp -s "$f" "$work/$label.clean/${f##*/}"; then
            echo "FAIL: $label: allocation $n failed: ${f##*/} is neither the earlier nor a whole new file"
        fi
    done
    # Every earlier file is still there, or its new whole text.
    for f in "$work/$label.clean"/*; do
        case ${f##*/} in stdout | stderr) continue ;; esac
        [ -f "$d/${f##*/}" ] || echo "FAIL: $label: allocation $n failed: ${f##*/} gone"
    done
    (cd "$d" && HVX_FAIL_ALLOC=0 wine "$era" "$collect" "$@" >stdout 2>stderr) || rc=$?
    if ! effects "$d" | cmp -s - "$work/$label.effects"; then
        echo "FAIL: $label: allocation $n failed, then the run again wrote other files or output:"
        effects "$d" | diff "$work/$label.effects" - | head -5
    fi
    rm -rf "$d"
}
export -f seed effects point
export work run collect era

# sweep <label> <switches...>: the counting run, then every failure point.
sweep() {
    local label=$1
    shift
    local rc=0 d=$work/$label.clean
    seed "$d"
    printf 'earlier run\r\n' >"$work/$label.seed"
    (cd "$d" && HVX_FAIL_ALLOC=0 "$run" --era "$collect" "$@" >stdout 2>stderr) || rc=$?
    local total
    total=$(tr -d '\r' <"$d/stderr" | sed -n 's/^hvx-allocations //p')
    if [ $rc -ne 0 ] || [ -z "$total" ]; then
        echo "FAIL: $label: counting run exit $rc, allocations '${total}'"
        fail=1
        return
    fi
    effects "$d" >"$work/$label.effects"
    seq 1 "$total" | xargs -P "$jobs" -I{} bash -c 'point "$@"' _ {} "$label" "$@" >"$work/$label.log"
    if [ -s "$work/$label.log" ]; then
        head -20 "$work/$label.log"
        fail=1
    else
        echo "ok: $label: $total allocations, $total failure points tried, each exit 1 with row 298, no file lost or half-written, the run again as a clean one"
    fi
}

wine reg delete "$apppath" /f >/dev/null 2>&1 || true
gather "$src/samples/server" '*.fix' "$work/server.fix"
grep -q '^service' "$work/server.fix" || printf 'service HvMgHost\nservice HVXMgmt\n' >>"$work/server.fix"
"$run" "$bin/agentfix.exe" "$(win "$work/server.fix")" >/dev/null
sweep server
sweep server-M /M
sweep server-F /F OUT.MIF
"$run" "$bin/agentfix.exe" --clear >/dev/null

dist=${HVX_DIST:?}
wine reg add "$apppath" /v Path /d "$(win "$dist/standins")" /f >/dev/null
gather "$src/samples/desktop" '*.hci' "$work/desktop.hci"
export HVXHCI_FIXTURE
HVXHCI_FIXTURE=$(win "$work/desktop.hci")
sweep desktop
exit $fail
