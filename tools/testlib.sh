# Shared pieces of the shell tests that run programs under Wine; source it.
#
#   win PATH              the Windows form of a Unix path (drive Z:)
#   check LABEL WANT GOT  compares two files, prints ok/FAIL, sets fail=1
#   lf FILE               the file with CR LF turned into LF, on stdout
fail=0
win() { echo "Z:${1//\//\\}"; }
check() {
    if ! cmp -s "$2" "$3"; then
        echo "FAIL: $1"
        diff "$2" "$3" | head -20
        fail=1
    else
        echo "ok: $1"
    fi
}
lf() { sed 's/\r$//' "$1"; }
