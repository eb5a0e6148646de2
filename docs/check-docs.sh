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

# agtsetup: one export name per line in agtsetup/exports/*.txt.
for list in "$top"/agtsetup/exports/*.txt; do
    while read -r name; do
        case $name in ''|'#'*|';'*) continue ;; esac
        need agtsetup.md "$name"
    done <"$list"
done

# monci: the names of its .def file ("Name" or "Alias = Name").
sed -n '/^EXPORTS/,$p' "$top/monci/win32/monci.def" | tail -n +2 |
    awk '{print $1}' | while read -r name; do
        [ -n "$name" ] || continue
        grep -qF -- "\`$name\`" "$docs/monci.md" || { echo "docs/monci.md does not name $name"; exit 1; }
    done || missing=1

# collect: every switch of the message table (MSG(row, "/NAME")).
grep -hoE 'MSG\([0-9]+, "/[A-Z0-9?]+"\)' "$top"/collect/messages/*.inc | sed 's/.*"\(.*\)")/\1/' |
    while read -r sw; do
        grep -qF -- "\`$sw" "$docs/collect.md" || { echo "docs/collect.md does not name $sw"; exit 1; }
    done || missing=1

exit $missing
