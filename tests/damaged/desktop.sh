#!/bin/bash
# Damaged desktops: the stand-in HVXHCI library answers random bytes for
# every record, records full of 'A' (texts without a NUL), one-byte
# records, failing requests, a mix of them per instance, no version answer,
# and every SCSI target and unit of a bus. collect with no switch, /TPEM,
# /TPEM2 and /M must end with exit 0 within the bound, and every MIF output
# must pass the MIF checker; monci, loaded by the stand-in DMI service
# provider under the same library, must answer every command. Fixtures are
# generated with fixed seeds. collect runs under the era check (wine-run
# --era: a breach exits 125).
# desktop.sh <machine>... runs only those machines. With every SCSI index
# answering (scsi-all) only the SCSI step runs: its walk ends at bus 254 of
# controller 0, some 32,000 units and 29 MB of MIF.
set -u
bin=${HVX_BIN:?} dist=${HVX_DIST:?} run=${HVX_WINE_RUN:?}
collect=$dist/collect.exe
[ -f "$collect" ] || collect=$bin/collect.exe
hci=$dist/standins/hvxhci.dll
[ -f "$hci" ] || hci=$bin/hvxhci.dll
bound=${DAMAGED_BOUND:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

# Desktop mode: collect beside the stand-in library, no agent service
# needed. Each run in a folder of its own.
collect_run() {   # <label> <dir> <fixture> <args...>
    local label=$1 dir=$2 fix=$3
    shift 3
    mkdir -p "$dir"
    cp "$collect" "$hci" "$dir/"
    rc=0
    (cd "$dir" && HVXHCI_FIXTURE="$(win "$fix")" timeout -k 5 "$bound" "$run" --era "$dir/collect.exe" "$@" \
        >"$dir/stdout.mif" 2>"$dir/console.txt") || rc=$?
    rm -f "$dir/collect.exe" "$dir/hvxhci.dll"
    collect_status "$label" "$dir" yes "${steps:-10}"
}

# The checker itself must refuse a broken file.
printf '\nStart Component\n\tNAME = "WORKSTATION"\n\tStart Group\n\t\tNAME = "X"\n\t\tID = 01\n\tEnd Group\n' >"$work/broken.mif"
if "$run" "$bin/mifcheck.exe" "$(win "$work/broken.mif")" >/dev/null 2>&1; then
    bad "mifcheck accepts a broken file"
else
    ok "mifcheck refuses a broken file"
fi
# ... and, in split mode, a broken second component, while a text of
# comments alone passes.
printf '\nStart Component\n\tNAME = "WORKSTATION"\nEnd Component\n\nStart Component\n\tNAME = "W"\n\tStart Group\n\tEnd Group\nEnd Component\n' >"$work/split.mif"
printf '\n// SCSI Device information not available //\n' >"$work/notes.mif"
if "$run" "$bin/mifcheck.exe" --split "$(win "$work/split.mif")" >/dev/null 2>&1; then
    bad "mifcheck --split accepts a broken second component"
elif ! "$run" "$bin/mifcheck.exe" --split "$(win "$work/notes.mif")" >/dev/null 2>&1; then
    bad "mifcheck --split refuses a text of comments"
else
    ok "mifcheck --split checks each component"
fi

machines=("$@")
if [ ${#machines[@]} -eq 0 ]; then
    for m in $("$run" "$bin/damagedgen.exe" list desktop | tr -d '\r'); do
        machines+=("$m")
    done
fi
[ ${#machines[@]} -gt 0 ] || { echo "FAIL: damagedgen lists no machine"; exit 1; }
for m in "${machines[@]}"; do
    fix=$work/$m.hci
    "$run" "$bin/damagedgen.exe" desktop "$m" "$(win "$fix")" || { bad "$m: no fixture"; continue; }
    switches="plain /TPEM /TPEM2 /M"
    # every SCSI index answering: the SCSI step alone
    steps=10
    [ "$m" = scsi-all ] && switches="/SC" steps=1
    for sw in $switches; do
        dir=$work/$m${sw//\//-}
        label="$m: collect ${sw/plain/(no switch)}"
        if [ $sw = plain ]; then
            collect_run "$label" "$dir" "$fix"
        else
            collect_run "$label" "$dir" "$fix" $sw
        fi
        [ $rc -eq 0 ] || continue
        check_outputs "$label" "$dir" "$sw"
        rm -rf "$dir"
    done
    # monci under the same library, through the stand-in service provider:
    # load, three commands, unload, each command answered with a confirm.
    rc=0
    HVXHCI_FIXTURE="$(win "$fix")" timeout -k 5 "$bound" "$run" "$bin/dmisp.exe" cycles 3 \
        >"$work/dmisp.txt" 2>&1 || rc=$?
    if [ $rc -eq 0 ]; then ok "$m: monci answers every command"; else
        bad "$m: monci through the service provider: exit $rc"
        tr -d '\r' <"$work/dmisp.txt" | grep -v '^callback' | head -5
    fi
done
exit $fail
