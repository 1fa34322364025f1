#!/bin/sh
# Holds the examples shown in README.md and in the manual page to the files
# in examples/ that they show, byte for byte, so neither can drift from the
# program: the end-to-end tests hold each examples/NAME.report to the
# program's output for NAME.txt.
#
#   docs_test.sh README MANPAGE_IN EXAMPLES_DIR VERSION
#
# A shown file is marked in the README by the line `<!-- examples/NAME -->`
# directly before a fenced block (a line of three backquotes, the text, and
# again a line of three backquotes), and in the manual page by the comment
# `.\" examples/NAME` directly before the .EX line of an .EX/.EE block.
# In the manual's block, \- stands for - and \& for nothing, and
# @PROJECT_VERSION@ for VERSION, as the build fills it in; a bare - (which
# prints as a hyphen) and a line that ends in a blank or tab (which editors
# drop; end it with \&) fail. Every other byte must be as in the file, blanks
# and tabs included. CR before a line end is dropped on both sides, since a
# checkout may add it to every text file alike.
set -u
if [ $# -ne 4 ]; then
    echo "usage: docs_test.sh README MANPAGE_IN EXAMPLES_DIR VERSION"
    exit 2
fi
readme=$1 manpage=$2 examples=$3 version=$4

for tool in awk cmp diff mktemp tr; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "FAIL: $tool is not installed (on Debian: apt-get install diffutils coreutils mawk)"
        exit 1
    }
done

# The files each document must show.
readme_shows="rec.txt rec.report"
manpage_shows="rec.txt rec.report"

tmp=$(mktemp -d) || { echo "FAIL: mktemp"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
failed=0

# extract KIND DOCUMENT NAME: writes the block marked for examples/NAME to
# standard output. Exit status 2: no marker; 3: no block opens right after
# it; 4: the block does not end; 5: a line of the manual's block holds a
# bare - (it prints as a hyphen) or ends in a blank or tab (editors drop it).
extract() {
    awk -v kind="$1" -v name="$3" -v version="$version" '
        BEGIN {
            if (kind == "md") { marker = "<!-- examples/" name " -->"; opener = "```"; closer = "```" }
            else { marker = ".\\\" examples/" name; opener = ".EX"; closer = ".EE" }
            state = 0; status = 2
        }
        { sub(/\r$/, "") }
        state == 0 { if ($0 == marker) { state = 1; status = 3 } next }
        state == 1 { if ($0 != opener) exit; state = 2; status = 4; next }
        state == 2 {
            if ($0 == closer) { status = 0; exit }
            if (kind == "man") {
                bare = $0
                gsub(/\\-/, "", bare)
                if (index(bare, "-") || $0 ~ /[ \t]$/) {
                    printf "line %d: %s\n", NR, $0 >"/dev/stderr"
                    careless = 1
                }
                gsub(/\\-/, "-")
                gsub(/\\&/, "")
                gsub(/@PROJECT_VERSION@/, version)
            }
            print
        }
        END { exit status == 0 && careless ? 5 : status }
    ' "$2"
}

# visible FILE: the lines of FILE with each tab as \t and a $ at each end.
visible() {
    awk '{ gsub(/\t/, "\\t"); print $0 "$" }' "$1"
}

# check KIND DOCUMENT NAMES
check() {
    kind=$1 document=$2 label=$(basename "$2")
    for name in $3; do
        if [ ! -f "$examples/$name" ]; then
            echo "FAIL: there is no examples/$name to hold $label to"
            failed=1
            continue
        fi
        tr -d '\r' <"$examples/$name" >"$tmp/expected"
        extract "$kind" "$document" "$name" >"$tmp/shown" 2>"$tmp/careless"
        case $? in
            0) ;;
            2) echo "FAIL: $label has no block marked examples/$name"; failed=1; continue ;;
            3) echo "FAIL: $label: no block starts right after the mark of examples/$name"; failed=1; continue ;;
            5) sed "s/^/$label /" "$tmp/careless"
               echo 'FAIL: in the manual page write - as \- and end a line that ends in a blank or tab with \&'
               failed=1 ;;
            *) echo "FAIL: $label: the block of examples/$name does not end"; failed=1; continue ;;
        esac
        if cmp -s "$tmp/expected" "$tmp/shown"; then
            echo "$label shows examples/$name as it is"
        else
            echo "FAIL: $label does not show examples/$name as it is"
            printf '%s\n' "(-: the file, +: $label; a tab shown as \t, each line's end as \$):"
            visible "$tmp/expected" >"$tmp/expected.visible"
            visible "$tmp/shown" >"$tmp/shown.visible"
            diff -u "$tmp/expected.visible" "$tmp/shown.visible" | sed '1,2d'
            failed=1
        fi
    done
}

for document in "$readme" "$manpage"; do
    [ -f "$document" ] || { echo "FAIL: no $document"; exit 1; }
done
check md "$readme" "$readme_shows"
check man "$manpage" "$manpage_shows"
exit "$failed"
