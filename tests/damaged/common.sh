# Shared pieces of the damaged-machine scripts; source it after setting
# bin, run, work, collect and bound.
#
#   ok / bad LABEL          report a check (bad sets fail=1)
#   collect_status LABEL DIR MODE-LINE-PRESENT STEPS
#                           judges a finished collect run in DIR (rc set by
#                           the caller): bounded, exit 0, the expected mode,
#                           every selected step ending with "done."
#   mif_check LABEL [--split] FILES...   runs the MIF checker program
#   check_outputs LABEL DIR SWITCH       checks the MIF that a run left in
#                           DIR: standard output, or the numbered files of /M

# shellcheck source=../../tools/testlib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/testlib.sh"
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }

collect_status() {
    local label=$1 dir=$2 want_desktop=$3 steps=$4 desktop=no
    tr -d '\r' <"$dir/console.txt" | grep -q '^Halvex Hardware Component Interface activated\.$' &&
        desktop=yes
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
        bad "$label: no end within ${bound}s"
    elif [ $rc -ne 0 ]; then
        bad "$label: exit $rc"
    elif [ $desktop != "$want_desktop" ]; then
        rc=1
        bad "$label: not in $([ "$want_desktop" = yes ] && echo desktop || echo server) mode"
    elif [ "$(tr -d '\r' <"$dir/console.txt" | grep -o 'done\.$' | wc -l)" -ne "$steps" ]; then
        rc=1
        bad "$label: not every step ended with done."
        tr -d '\r' <"$dir/console.txt" | head -20
    else
        ok "$label: exit 0, $steps steps done"
    fi
}

mif_check() {
    local label=$1
    shift
    if "$run" "$bin/mifcheck.exe" "$@" >"$work/problems" 2>&1; then
        ok "$label: well-formed MIF"
    else
        bad "$label: MIF problems"
        tr -d '\r' <"$work/problems" | head -20
    fi
}

check_outputs() {
    local label=$1 dir=$2 sw=$3 files=() f
    case $sw in
    plain|/SC) mif_check "$label" --split "$(win "$dir/stdout.mif")" ;;
    /M)
        [ -s "$dir/stdout.mif" ] && bad "$label: MIF on standard output"
        for f in "$dir"/HALVEX*.MIF; do [ -f "$f" ] && files+=("$(win "$f")"); done
        if [ ${#files[@]} -eq 0 ]; then
            ok "$label: no category file left"
        else
            mif_check "$label (${#files[@]} files)" "${files[@]}"
        fi
        ;;
    *) mif_check "$label" "$(win "$dir/stdout.mif")" ;;
    esac
}
