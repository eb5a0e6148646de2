#!/bin/bash
# collect.exe under Wine when its output cannot be written: a file system
# that fills up during the run (/F, /M, standard output redirected into it)
# and standard output into a pipe whose reader has gone. Each run must end
# with exit code 1 and "ERROR: Unable to write output file." on standard
# error, and leave no partial, empty or temporary file; files of others and
# of steps not reached stay as they were.
#
# The full file system is a small tmpfs mounted for the test (as root);
# where it cannot be mounted those cases are skipped with a message.
set -u
. "${HVX_SRC:?}/collect/tests/driver/wine_env.sh"
full=$work/full
mounted=0
cleanup() {
    [ $mounted = 1 ] && umount "$full" 2>/dev/null
    "$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
write_error() {   # label: the last console line is the write error
    [ "$(lf "$work/err" | tail -1)" = "ERROR: Unable to write output file." ] && ok "$1: write error" ||
        bad "$1: console ends: $(lf "$work/err" | tail -2 | tr '\n' '|')"
}
files_in() { (cd "$1" && ls | tr '\n' ' '); }

cat "$src/collect/tests/fixtures/equipment/server.fix" "$src/collect/tests/fixtures/drivearray/array.fix" \
    "$src/collect/tests/fixtures/software/versions.fix" >"$work/server.fix"
"$run" "$bin/agentfix.exe" "$(win "$work/server.fix")" >/dev/null

# The files of a run with room enough: HALVEX0 (about 10 KB), HALVEX4
# (about 7 KB) and HALVEX7 (under 2 KB).
mkdir -p "$work/room"
rc=0
(cd "$work/room" && "$run" --era "$collect" /M >/dev/null 2>&1) || rc=$?
[ $rc = 0 ] && [ "$(files_in "$work/room")" = "HALVEX0.MIF HALVEX4.MIF HALVEX7.MIF " ] && ok "reference run" ||
    bad "reference run: exit $rc, $(files_in "$work/room")"

# --- standard output into a pipe whose reader has already gone
rc=0
(set -o pipefail; "$run" --era "$collect" /SE 2>"$work/err" | true) || rc=$?
expect_rc "standard output into a closed pipe" 1 $rc
write_error "closed pipe"

# --- a file system that fills up
mkdir -p "$full"
if ! mount -t tmpfs -o size=64k tmpfs "$full" 2>"$work/mount"; then
    echo "SKIP: full file system cases: cannot mount a tmpfs ($(cat "$work/mount"))"
    exit $fail
fi
mounted=1
# stage <free pages>: OTHER.MIF and an older HALVEX7.MIF and inv.mif, then a
# filler that leaves that many 4 KiB pages free.
stage() {
    rm -rf "${full:?}"/*
    printf 'not ours\r\n' >"$full/OTHER.MIF"
    printf 'earlier run\r\n' >"$full/HALVEX7.MIF"
    printf 'earlier run\r\n' >"$full/inv.mif"
    local avail
    avail=$(df -B4096 --output=avail "$full" | tail -1)
    dd if=/dev/zero of="$full/filler" bs=4096 count=$((avail - $1)) status=none 2>/dev/null
    md5sum "$full/OTHER.MIF" "$full/filler" >"$work/others.md5"
}
others_untouched() {
    md5sum --status -c "$work/others.md5" && ok "$1: other files untouched" || bad "$1: other files changed"
}
in_full() {   # switches...: runs collect in the full directory
    rc=0
    (cd "$full" && "$run" --era "$collect" "$@" >"$work/out" 2>"$work/err") || rc=$?
}

for free in 0 2; do
    stage $free
    in_full /F inv.mif
    expect_rc "/F, $free pages free" 1 $rc
    write_error "/F, $free pages free"
    [ "$(files_in "$full")" = "HALVEX7.MIF OTHER.MIF filler " ] && ok "/F, $free pages free: no inv.mif, no temporary file" ||
        bad "/F, $free pages free: files $(files_in "$full")"
    others_untouched "/F, $free pages free"

    stage $free
    in_full /M
    expect_rc "/M, $free pages free" 1 $rc
    write_error "/M, $free pages free"
    [ "$(files_in "$full")" = "HALVEX7.MIF OTHER.MIF filler inv.mif " ] && ok "/M, $free pages free: no numbered file" ||
        bad "/M, $free pages free: files $(files_in "$full")"
    grep -q 'Collecting Health' "$work/err" && bad "/M, $free pages free: later steps ran" ||
        ok "/M, $free pages free: later steps not run"
    others_untouched "/M, $free pages free"
done

# Room for HALVEX0.MIF but not for HALVEX4.MIF: the first stays whole, the
# failing step leaves nothing, the step not reached keeps its older file.
stage 4
in_full /M
expect_rc "/M, full at the drive array" 1 $rc
write_error "/M, full at the drive array"
[ "$(files_in "$full")" = "HALVEX0.MIF HALVEX7.MIF OTHER.MIF filler inv.mif " ] &&
    ok "/M, full at the drive array: HALVEX0 only" || bad "/M, full at the drive array: files $(files_in "$full")"
check "/M, full at the drive array: HALVEX0.MIF whole" "$work/room/HALVEX0.MIF" "$full/HALVEX0.MIF"
[ "$(tr -d '\r' <"$full/HALVEX7.MIF")" = "earlier run" ] && ok "/M: HALVEX7.MIF of the earlier run kept" ||
    bad "/M: HALVEX7.MIF changed"
grep -q 'Collecting Storage' "$work/err" && bad "/M, full at the drive array: later steps ran" ||
    ok "/M, full at the drive array: later steps not run"
others_untouched "/M, full at the drive array"

# Standard output redirected into the full file system.
stage 0
rc=0
(cd "$work" && "$run" --era "$collect" /SE >"$full/stdout.txt" 2>"$work/err") || rc=$?
expect_rc "standard output onto a full disk" 1 $rc
write_error "standard output onto a full disk"
others_untouched "standard output onto a full disk"

exit $fail
