#!/bin/sh
# Formats the manual page with every groff warning on (-ww: "-w all" leaves
# out unknown macros and registers); any diagnostic fails the test, and so
# does a missing groff.
#
#   man_lint.sh PAGE
page=$1
[ -f "$page" ] || { echo "FAIL: no manual page $page"; exit 1; }

if grep -n '@[A-Za-z_]*@' "$page"; then
    echo "FAIL: placeholder left in $page"
    exit 1
fi

if ! command -v groff >/dev/null 2>&1; then
    echo "FAIL: groff is not installed (sh tools/install-deps installs it)"
    exit 1
fi
out=$(groff -ww -man -z "$page" 2>&1)
if [ -n "$out" ]; then
    echo "$out"
    echo "FAIL: groff warns about $page"
    exit 1
fi

echo "manual page: no warnings"
