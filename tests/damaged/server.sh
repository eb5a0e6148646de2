#!/bin/bash
# Damaged servers: agent tables with records shorter than every layout,
# empty values, 64 KB values, texts without a NUL, thousands of records, and
# a mix of them (host-agent and older-agent paths), for every data item the
# server collectors read. collect with no switch, /TPEM, /TPEM2 and /M must
# end with exit 0 within the bound, and every MIF output must pass the MIF
# checker. Fixtures are generated with fixed seeds (damagedgen) and written
# into the registry with agentfix, which clears them again at the end.
# collect runs under the era check (wine-run --era: a breach exits 125).
set -u
bin=${HVX_BIN:?} dist=${HVX_DIST:?} run=${HVX_WINE_RUN:?}
collect=$dist/collect.exe
[ -f "$collect" ] || collect=$bin/collect.exe
bound=${DAMAGED_BOUND:-60}   # seconds for one collect run
work=$(mktemp -d)
trap '"$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

# collect_run <label> <dir> <args...>: collect in <dir>, standard output to
# <dir>/stdout.mif; sets rc (124 when the bound was hit)
collect_run() {
    local label=$1 dir=$2
    shift 2
    mkdir -p "$dir"
    rc=0
    (cd "$dir" && timeout -k 5 "$bound" "$run" --era "$collect" "$@" >"$dir/stdout.mif" 2>"$dir/console.txt") || rc=$?
    collect_status "$label" "$dir" no "${steps:-8}"
}

machines=$("$run" "$bin/damagedgen.exe" list server | tr -d '\r')
[ -n "$machines" ] || { echo "FAIL: damagedgen lists no machine"; exit 1; }
for m in $machines; do
    "$run" "$bin/damagedgen.exe" server "$m" "$(win "$work/$m.fix")" || { bad "$m: no fixture"; continue; }
    "$run" "$bin/agentfix.exe" "$(win "$work/$m.fix")" >/dev/null || { bad "$m: agentfix"; continue; }
    for sw in plain /TPEM /TPEM2 /M; do
        dir=$work/$m${sw//\//-}
        label="$m: collect ${sw/plain/(no switch)}"
        if [ $sw = plain ]; then
            collect_run "$label" "$dir"
        else
            collect_run "$label" "$dir" $sw
        fi
        [ $rc -eq 0 ] || continue
        check_outputs "$label" "$dir" "$sw"
    done
    rm -rf "$work/$m"-* "$work/$m"
    "$run" "$bin/agentfix.exe" --clear >/dev/null
done

# Odd registry values in every table: texts, multi-texts, double words,
# values without a type, the default value, a 300-character value name and
# a subkey below the table (regedit /S of a generated REGEDIT4 file).
m=odd-values
"$run" "$bin/damagedgen.exe" regfile "$(win "$work/$m.reg")" || bad "$m: no registry file"
"$run" regedit /S "$(win "$work/$m.reg")" >/dev/null 2>&1 || bad "$m: regedit"
for sw in plain /TPEM2 /M; do
    dir=$work/$m${sw//\//-}
    label="$m: collect ${sw/plain/(no switch)}"
    if [ $sw = plain ]; then collect_run "$label" "$dir"; else collect_run "$label" "$dir" $sw; fi
    [ $rc -eq 0 ] || continue
    case $sw in
    plain) mif_check "$label" --split "$(win "$dir/stdout.mif")" ;;
    /M)
        files=()
        for f in "$dir"/HALVEX*.MIF; do [ -f "$f" ] && files+=("$(win "$f")"); done
        [ ${#files[@]} -eq 0 ] && ok "$label: no category file left" || mif_check "$label (${#files[@]} files)" "${files[@]}"
        ;;
    *) mif_check "$label" "$(win "$dir/stdout.mif")" ;;
    esac
done
exit $fail
