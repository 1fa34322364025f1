#!/bin/bash
# Installs the build into a fresh prefix, as a user would, and checks that
# the installed program gives each sample record's report byte for byte,
# with its exit status (see check_examples.sh), and that the manual page is
# installed with the program's version.
#
#   install_test.sh CMAKE BUILD_DIR EXAMPLES_DIR
set -u
cmake=$1 build=$2 examples=$3

prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"; rm -f "$prefix.log"
    echo "FAIL: cmake --install"
    exit 1
fi
rm -f "$prefix.log"

program=$prefix/bin/quarvel
page=$prefix/share/man/man1/quarvel.1
[ -x "$program" ] || { echo "FAIL: no $program"; exit 1; }
[ -f "$page" ] || fail "no manual page at share/man/man1/quarvel.1"
# Those two and nothing else: what only the Debian package holds (the
# compressed page, the copyright, the changelogs) is not installed.
files=$(cd "$prefix" && find . ! -type d | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "./bin/quarvel ./share/man/man1/quarvel.1 " ] || fail "installed files: $files"

# Every sample record, byte for byte and with its exit status.
. "$(dirname "$0")/check_examples.sh"
check_examples "$program" "$examples"

# The banner and the manual both carry the version; they must agree.
version=$(cd "$examples" && "$program" shock_pulse.txt | sed -n 's/^ quarvel, ver \([^,]*\),.*/\1/p')
[ -n "$version" ] || fail "no version in the banner"
if [ -f "$page" ] && ! grep -q "^\.TH QUARVEL 1 .*\"quarvel $version\"" "$page"; then
    fail "the manual page does not name version $version"
fi

[ "$failed" = 0 ] && echo "installed program ($examples_checked examples) and manual page: ok"
exit "$failed"
