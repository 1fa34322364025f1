# Sourced by the install and package tests, which define fail MESSAGE.
#
#   check_examples PROGRAM EXAMPLES_DIR
#
# Runs PROGRAM, as "quarvel", inside EXAMPLES_DIR on every NAME.txt there,
# as a user would type `quarvel NAME.txt`, and holds its whole standard
# output to NAME.report byte for byte, and its exit status to the one the
# report implies: 0 for a report (a line that starts with " samples= "), 1
# for a record that gives a message instead (such as "No data on first
# line"). The end-to-end tests hold the built program to the same rule.
# Sets examples_checked to the number of records run; none at all fails.
check_examples() {
    program=$1 examples=$2
    examples_checked=0
    for record in "$examples"/*.txt; do
        [ -f "$record" ] || continue
        name=$(basename "$record" .txt)
        report=$examples/$name.report
        if [ ! -f "$report" ]; then
            fail "examples/$name.txt has no $name.report"
            continue
        fi
        if grep -q '^ samples= ' "$report"; then want_status=0; else want_status=1; fi
        got=$(mktemp) || { fail "mktemp"; return; }
        (cd "$examples" && exec -a quarvel "$program" "$name.txt") >"$got" 2>&1
        status=$?
        [ "$status" = "$want_status" ] || fail "$name: exit status $status, expected $want_status"
        if ! cmp -s "$got" "$report"; then
            fail "$name: output differs from $name.report"
            diff "$report" "$got" | head -20
        fi
        rm -f "$got"
        examples_checked=$((examples_checked + 1))
    done
    [ "$examples_checked" -gt 0 ] || fail "no examples/*.txt in $examples"
}
