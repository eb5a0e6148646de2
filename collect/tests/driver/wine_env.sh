# The setting the shell tests of collect under Wine start from; source it:
#   src bin dist run   the tree, the win32 build's binaries, the shipped
#                      ones, tools/wine-run
#   collect            the collect.exe under test (dist/, else bin/)
#   work               a fresh folder, the test's to remove
#   ok LABEL, bad LABEL            a check passed / failed (bad sets fail=1)
#   expect_rc LABEL WANT GOT       the exit code of a run
# and WINEPREFIX, and tools/testlib.sh (win, check, lf).
src=${HVX_SRC:?} bin=${HVX_BIN:?} dist=${HVX_DIST:?}
run=${HVX_WINE_RUN:?}
collect=$dist/collect.exe
[ -f "$collect" ] || collect=$bin/collect.exe
export WINEPREFIX=${HVX_WINEPREFIX:?} WINEDEBUG=-all
. "$src/tools/testlib.sh"
work=$(mktemp -d)
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }
expect_rc() { [ "$2" = "$3" ] && ok "$1: exit $3" || bad "$1: exit $3, wanted $2"; }
