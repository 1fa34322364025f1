#!/bin/bash
# Checks what `make package` made in PACKAGE_BUILD:
#
# - the Debian package: its name and control fields, its exact list of
#   files with their modes and owner, lintian without errors, and, unpacked
#   with dpkg-deb -x into a scratch root, a stripped program that gives each
#   sample record's report byte for byte with its exit status, the manual
#   page compressed with gzip -9n (no name, no time) holding the built page,
#   the copyright file in Debian's machine-readable form whose licence text
#   is that of LICENSE, and changelogs of the package's version;
# - the source tarball: every file of the source tree that git tracks or
#   would track, each as it is, and nothing else;
# - the Windows zip: quarvel.exe as built by `make windows`, README.md,
#   LICENSE.txt and the manual page as plain text.
#
#   package_test.sh PACKAGE_BUILD SOURCE_DIR WINDOWS_EXE
set -u
if [ $# -ne 3 ]; then
    echo "usage: package_test.sh PACKAGE_BUILD SOURCE_DIR WINDOWS_EXE"
    exit 2
fi
build=$1 source=$2 windows_exe=$3
for dir in "$build" "$source"; do
    [ -d "$dir" ] || { echo "FAIL: no directory $dir"; exit 1; }
done
build=$(cd "$build" && pwd) source=$(cd "$source" && pwd)

for tool in dpkg-deb:dpkg dpkg-parsechangelog:dpkg-dev lintian:lintian readelf:binutils \
            gzip:gzip cmp:diffutils od:coreutils cmake:cmake; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || {
        echo "FAIL: ${tool%%:*} is not installed (on Debian: apt-get install ${tool#*:})"
        exit 1
    }
done

tmp=$(mktemp -d) || { echo "FAIL: mktemp"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
. "$(dirname "$0")/check_examples.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null)
[ -n "$version" ] || { echo "FAIL: no configured build in $build: run make package first"; exit 1; }
arch=$(dpkg --print-architecture)
maintainer="the quarvel developers <quarvel-devel@quarvel.org>"

# gzip_plain FILE: FILE is gzip data without a file name or a time stamp
# in its header (gzip -n), as Debian wants, and unpacks whole.
gzip_plain() {
    set -- "$1" $(od -An -tu1 -N8 "$1")
    [ "$2 $3 $4" = "31 139 8" ] || { fail "${1#"$root"/}: not gzip data"; return; }
    [ $(($5 & 8)) = 0 ] || fail "${1#"$root"/}: the gzip header holds a file name"
    [ "$6$7$8$9" = 0000 ] || fail "${1#"$root"/}: the gzip header holds a time stamp"
    gzip -t "$1" || fail "${1#"$root"/}: broken gzip data"
}

# ---- The Debian package.
deb=$build/quarvel_${version}-1_${arch}.deb
if [ ! -f "$deb" ]; then
    fail "no $(basename "$deb") in $build: run make package first"
else
    field() { dpkg-deb -f "$deb" "$1"; }
    for want in "Package:quarvel" "Version:$version-1" "Architecture:$arch" \
                "Section:science" "Priority:optional" "Maintainer:$maintainer"; do
        got=$(field "${want%%:*}")
        [ "$got" = "${want#*:}" ] || fail "control field ${want%%:*}: '$got', expected '${want#*:}'"
    done
    # From dpkg-shlibdeps: the C library with the version the program needs.
    depends=$(field Depends)
    [[ $depends =~ (^|, )libc6\ \(\>=\ [0-9.]+\)(,|$) ]] ||
        fail "Depends: '$depends' does not name libc6 with a version"
    summary=$(field Description | head -n 1)
    [ "$summary" = "statistics report of a digitised time history" ] ||
        fail "Description: '$summary'"
    [ "$(field Description | wc -l)" -gt 1 ] || fail "Description: no long description"
    [ -n "$(field Installed-Size)" ] || fail "no Installed-Size"

    # Mode, owner and name of every entry, in order of name.
    dpkg-deb -c "$deb" | awk '$6 != "./" { print $1, $2, $6 }' | LC_ALL=C sort -k3 >"$tmp/listing"
    cat >"$tmp/expected-listing" <<'EOF'
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/quarvel
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/quarvel/
-rw-r--r-- root/root ./usr/share/doc/quarvel/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/quarvel/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/quarvel/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/quarvel.1.gz
EOF
    if ! cmp -s "$tmp/expected-listing" "$tmp/listing"; then
        fail "the package's files (-: expected, +: in the package)"
        diff -u "$tmp/expected-listing" "$tmp/listing" | sed '1,2d'
    fi

    echo "lintian:"
    lintian --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges' | sed 's/^/  /'
    [ "${PIPESTATUS[0]}" = 0 ] || fail "lintian reports errors"

    root=$tmp/root
    mkdir "$root"
    if ! dpkg-deb -x "$deb" "$root"; then
        fail "dpkg-deb -x"
    else
        program=$root/usr/bin/quarvel
        doc=$root/usr/share/doc/quarvel
        if [ ! -x "$program" ]; then
            fail "no usr/bin/quarvel"
        else
            check_examples "$program" "$source/examples"
            if readelf -S -W "$program" | grep -E '\.symtab|\.debug_' >/dev/null; then
                fail "usr/bin/quarvel is not stripped"
            fi
        fi

        page=$root/usr/share/man/man1/quarvel.1.gz
        if [ -f "$page" ]; then
            gzip_plain "$page"
            gzip -dc "$page" >"$tmp/page"
            cmp -s "$tmp/page" "$build/man/quarvel.1" ||
                fail "the manual page in the package is not the one built"
            grep -q "^\.TH QUARVEL 1 .*\"quarvel $version\"" "$tmp/page" ||
                fail "the manual page does not name version $version"
        fi

        # The copyright file: its header, and the text of the Expat (MIT)
        # licence, unindented and with " ." for an empty line, is that of
        # LICENSE from its permission notice on.
        copyright=$doc/copyright
        if [ -f "$copyright" ]; then
            head -n 1 "$copyright" >"$tmp/format"
            echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" |
                cmp -s - "$tmp/format" || fail "copyright: the first line is not the Format line"
            for line in "Upstream-Name: quarvel" "Upstream-Contact: $maintainer" "Files: *" \
                        "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")"; do
                grep -qxF "$line" "$copyright" || fail "copyright: no line '$line'"
            done
            [ "$(grep -cx 'License: Expat' "$copyright")" = 2 ] ||
                fail "copyright: not one Files paragraph and one License paragraph of Expat"
            awk 'done { next }
                 seen && /^[^ ]/ { done = 1; next }
                 seen { sub(/^ /, ""); if ($0 == ".") $0 = ""; print; next }
                 /^License: Expat$/ && ++n == 2 { seen = 1 }' "$copyright" >"$tmp/licence"
            sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$tmp/want-licence"
            if ! cmp -s "$tmp/want-licence" "$tmp/licence"; then
                fail "copyright: the licence text is not that of LICENSE"
                diff "$tmp/want-licence" "$tmp/licence" | head -10
            fi
        fi

        for log in changelog.Debian.gz changelog.gz; do
            [ -f "$doc/$log" ] && gzip_plain "$doc/$log"
        done
        if [ -f "$doc/changelog.Debian.gz" ]; then
            gzip -dc "$doc/changelog.Debian.gz" >"$tmp/changelog.Debian"
            for want in "Source:quarvel" "Version:$version-1" "Maintainer:$maintainer"; do
                got=$(dpkg-parsechangelog -l "$tmp/changelog.Debian" -S "${want%%:*}" 2>&1)
                [ "$got" = "${want#*:}" ] ||
                    fail "changelog.Debian: ${want%%:*} '$got', expected '${want#*:}'"
            done
        fi
        if [ -f "$doc/changelog.gz" ]; then
            gzip -dc "$doc/changelog.gz" | cmp -s - "$source/CHANGELOG.md" ||
                fail "changelog.gz is not CHANGELOG.md"
            grep -q "^## $version\$" "$source/CHANGELOG.md" ||
                fail "CHANGELOG.md has no entry for $version"
        fi
    fi
fi

# ---- The source tarball.
tarball=$build/quarvel-$version.tar.gz
if [ ! -f "$tarball" ]; then
    fail "no $(basename "$tarball") in $build: run make package first"
else
    mkdir "$tmp/src"
    tar -xzf "$tarball" -C "$tmp/src" || fail "tar -xzf $(basename "$tarball")"
    top=$(ls -A "$tmp/src")
    [ "$top" = "quarvel-$version" ] || fail "the tarball's top level is '$top', not quarvel-$version/"
    (cd "$tmp/src/quarvel-$version" 2>/dev/null && find . ! -type d | sed 's|^\./||' |
        LC_ALL=C sort) >"$tmp/in-tarball"
    # What it should hold: the files git tracks, and those it would track,
    # present in the source tree; outside a git checkout (a tree unpacked
    # from a tarball), every file but builds and the benchmark records.
    if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$source" ls-files --cached --others --exclude-standard |
            while IFS= read -r f; do [ -f "$source/$f" ] && printf '%s\n' "$f"; done
    else
        (cd "$source" && find . ! -type d | sed 's|^\./||' |
            grep -Ev '^(\.git|build[^/]*|bench/data|fuzz/corpus-run)/|^fuzz\.log$')
    fi | LC_ALL=C sort -u >"$tmp/want-in-tarball"
    if ! cmp -s "$tmp/want-in-tarball" "$tmp/in-tarball"; then
        fail "the source tarball's files (-: the source tree, +: the tarball)"
        diff -u "$tmp/want-in-tarball" "$tmp/in-tarball" | sed '1,2d' | head -40
    fi
    while IFS= read -r f; do
        [ -f "$source/$f" ] && ! cmp -s "$source/$f" "$tmp/src/quarvel-$version/$f" &&
            fail "the source tarball's $f differs from the source tree's"
    done <"$tmp/in-tarball"
    for f in CMakeLists.txt LICENSE CHANGELOG.md README.md; do
        grep -qxF "$f" "$tmp/in-tarball" || fail "the source tarball has no $f"
    done
fi

# ---- The Windows zip.
zip=$build/quarvel-$version-win64.zip
if [ ! -f "$zip" ]; then
    fail "no $(basename "$zip") in $build: run make package first (it needs make windows)"
else
    dir=quarvel-$version-win64
    mkdir "$tmp/zip"
    (cd "$tmp/zip" && cmake -E tar xf "$zip") || fail "cmake -E tar xf $(basename "$zip")"
    (cd "$tmp/zip" && find . | LC_ALL=C sort) >"$tmp/in-zip"
    printf '%s\n' . "./$dir" "./$dir/LICENSE.txt" "./$dir/README.md" "./$dir/manual.txt" \
        "./$dir/quarvel.exe" >"$tmp/want-in-zip"
    if ! cmp -s "$tmp/want-in-zip" "$tmp/in-zip"; then
        fail "the zip's files (-: expected, +: the zip)"
        diff -u "$tmp/want-in-zip" "$tmp/in-zip" | sed '1,2d'
    fi
    z=$tmp/zip/$dir
    [ -f "$z/quarvel.exe" ] && { cmp -s "$windows_exe" "$z/quarvel.exe" ||
        fail "the zip's quarvel.exe is not $windows_exe"; }
    [ -f "$z/README.md" ] && { cmp -s "$source/README.md" "$z/README.md" ||
        fail "the zip's README.md is not README.md"; }
    [ -f "$z/LICENSE.txt" ] && { cmp -s "$source/LICENSE" "$z/LICENSE.txt" ||
        fail "the zip's LICENSE.txt is not LICENSE"; }
    # The manual as plain ASCII text, with no overstrike, escape sequence or
    # tab left; the page's header line, NAME line and footer as formatted.
    manual=$z/manual.txt
    if [ -f "$manual" ]; then
        if LC_ALL=C grep -n '[^ -~]' "$manual" | head -5 | grep .; then
            fail "manual.txt holds more than printable ASCII (overstrikes, escapes, tabs?)"
        fi
        head -n 1 "$manual" | grep -qE '^QUARVEL\(1\) +User Commands +QUARVEL\(1\)$' ||
            fail "manual.txt: header line '$(head -n 1 "$manual")'"
        grep -qx '       quarvel - statistics report of one digitised time history' "$manual" ||
            fail "manual.txt: no NAME line"
        grep -qE "^quarvel $version +" "$manual" || fail "manual.txt: no footer with version $version"
    fi
fi

[ "$failed" = 0 ] && echo "packages of quarvel $version: ok"
exit "$failed"
