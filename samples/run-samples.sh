#!/bin/bash
# Runs collect under Wine on the sample machines and prints their MIF:
#   server:   the agent tables of samples/server/*.fix written into the
#             registry (agentfix), then `collect` without switches
#   desktop:  the stand-in HVXHCI library found through the App Paths key of
#             HvxAlert.exe, answering from samples/desktop/*.hci
#   portable: the same with samples/portable/*.hci
# Each run prints its console (banner, progress) and its MIF on standard
# output. The registry entries are removed afterwards.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dist=${HVX_DIST:-$top/dist}
standins=$dist/standins
for f in "$dist/collect.exe" "$standins/hvxhci.dll" "$standins/agentfix.exe"; do
    [ -f "$f" ] || { echo "missing $f: build first (scripts/build.sh ship win32)" >&2; exit 1; }
done
prefix=${HVX_SAMPLES_PREFIX:-$top/build/samples/wineprefix}
export HVX_WINEPREFIX=$prefix WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
run=$top/tools/wine-run
work=$(mktemp -d)
apppath='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\HvxAlert.exe'

"$top/tools/wine-prefix" boot "$prefix"
cleanup() {
    wine reg delete "$apppath" /f >/dev/null 2>&1 || true
    "$run" "$standins/agentfix.exe" --clear >/dev/null 2>&1 || true
    rm -rf "$work"
    "$top/tools/wine-prefix" stop "$prefix"
}
trap cleanup EXIT

# A Unix path as Wine sees it on drive Z:.
win() { echo "Z:${1//\//\\}"; }

# Concatenates the sample files of one machine (none: empty).
gather() {   # dir pattern out
    : >"$3"
    for f in "$1"/$2; do
        [ -f "$f" ] && { cat "$f"; echo; } >>"$3"
    done
    return 0
}

collect() {   # label, switches...
    local label=$1
    shift
    echo "== sample $label: collect $*"
    local rc=0
    (cd "$work" && "$run" "$dist/collect.exe" "$@" >"$work/out" 2>"$work/err") || rc=$?
    echo "-- console"
    tr -d '\r' <"$work/err"
    echo "-- MIF"
    tr -d '\r' <"$work/out"
    echo "== exit code $rc"
}

# The sample server: agent tables in the registry, no HVXHCI.
wine reg delete "$apppath" /f >/dev/null 2>&1 || true
gather "$top/samples/server" '*.fix' "$work/server.fix"
grep -q '^service' "$work/server.fix" || printf 'service HvMgHost\nservice HVXMgmt\n' >>"$work/server.fix"
"$run" "$standins/agentfix.exe" "$(win "$work/server.fix")" >/dev/null
collect server

# The sample desktop and portable: the stand-in library beside the alert
# program, named by its App Paths entry; no agents.
"$run" "$standins/agentfix.exe" --clear >/dev/null
wine reg add "$apppath" /v Path /d "$(win "$standins")" /f >/dev/null
for machine in desktop portable; do
    gather "$top/samples/$machine" '*.hci' "$work/$machine.hci"
    HVXHCI_FIXTURE=$(win "$work/$machine.hci") collect "$machine"
done
