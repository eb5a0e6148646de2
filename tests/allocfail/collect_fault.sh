#!/bin/bash
# collect.exe's fault-injecting twin (build/ship/fault, the shipped runtime
# with HVX_FAIL_ALLOC) under Wine: the sample server (no switch, /TPEM2,
# /M) and the sample desktop. A counting run gives the allocations of the
# whole run; then the 1st to 20th and 40 more spread evenly up to the last
# fail in turn. Each such run must exit 1 with "ERROR: Not enough memory."
# on standard error: no crash, no success.
set -u
src=${HVX_SRC:?} bin=${HVX_BIN:?} run=${HVX_WINE_RUN:?}
fault=${HVX_FAULT_DIST:?}
collect=$fault/collect.exe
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

# sweep <label> <switches...>: the counting run, then the failure points.
sweep() {
    local label=$1
    shift
    local rc=0
    (cd "$work/cwd" && HVX_FAIL_ALLOC=0 "$run" "$collect" "$@" >"$work/out" 2>"$work/err") || rc=$?
    local total
    total=$(tr -d '\r' <"$work/err" | sed -n 's/^hvx-allocations //p')
    if [ $rc -ne 0 ] || [ -z "$total" ]; then
        echo "FAIL: $label: counting run exit $rc, allocations '${total}'"
        fail=1
        return
    fi
    local points=() n
    for ((n = 1; n <= 20 && n <= total; n++)); do points+=("$n"); done
    if [ "$total" -gt 20 ]; then
        for ((n = 1; n <= 40; n++)); do points+=($((20 + (total - 20) * n / 40))); done
    fi
    local wrong=0
    for n in "${points[@]}"; do
        rc=0
        (cd "$work/cwd" && HVX_FAIL_ALLOC=$n "$run" "$collect" "$@" >"$work/out" 2>"$work/err") || rc=$?
        if [ $rc -ne 1 ] || ! tr -d '\r' <"$work/err" | grep -q 'ERROR: Not enough memory\.$'; then
            echo "FAIL: $label: allocation $n of $total failed: exit $rc"
            tr -d '\r' <"$work/err" | tail -3
            wrong=1
            fail=1
        fi
    done
    [ $wrong = 1 ] || echo "ok: $label: $total allocations, ${#points[@]} failure points tried, each exit 1 with row 298"
}

mkdir -p "$work/cwd"
wine reg delete "$apppath" /f >/dev/null 2>&1 || true
gather "$src/samples/server" '*.fix' "$work/server.fix"
grep -q '^service' "$work/server.fix" || printf 'service HvMgHost\nservice HVXMgmt\n' >>"$work/server.fix"
"$run" "$bin/agentfix.exe" "$(win "$work/server.fix")" >/dev/null
sweep "server"
sweep "server /TPEM2" /TPEM2
sweep "server /M" /M
"$run" "$bin/agentfix.exe" --clear >/dev/null

dist=${HVX_DIST:?}
wine reg add "$apppath" /v Path /d "$(win "$dist/standins")" /f >/dev/null
gather "$src/samples/desktop" '*.hci' "$work/desktop.hci"
export HVXHCI_FIXTURE
HVXHCI_FIXTURE=$(win "$work/desktop.hci")
sweep "desktop"
exit $fail
