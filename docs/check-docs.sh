#!/bin/bash
# Checks that the user guide names every export of the two libraries and
# every switch of collect, so an export or switch added later cannot go
# undocumented. Prints what is missing and fails; silent when all is there.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
docs=$top/docs
missing=0

need() {   # file word
    if ! grep -qF -- "\`$2\`" "$docs/$1"; then
        echo "docs/$1 does not name $2"
        missing=1
    fi
}

# The libraries: every name of their .def files ("Name" or "Alias = Name";
# ";" starts a comment).
def_names() {   # .def file
    sed -n '/^EXPORTS/,$p' "$1" | tail -n +2 | sed 's/;.*//' | awk 'NF {print $1}'
}
for lib in agtsetup monci; do
    for name in $(def_names "$top/$lib/win32/$lib.def"); do
        need $lib.md "$name"
    done
done

# collect: every switch of the message table (MSG(row, "/NAME")).
grep -hoE 'MSG\([0-9]+, "/[A-Z0-9?]+"\)' "$top"/collect/messages/*.inc | sed 's/.*"\(.*\)")/\1/' |
    while read -r sw; do
        grep -qF -- "\`$sw" "$docs/collect.md" || { echo "docs/collect.md does not name $sw"; exit 1; }
    done || missing=1

exit $missing
