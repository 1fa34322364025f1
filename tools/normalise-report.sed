# What differs between two builds' reports only because the platform chooses
# it: CR LF line ends of a text-mode standard output, the program's name as
# argv[0] echoes it, and the spelling of not-a-number and infinity, with
# the padding before it. Used by tools/cross-check and tools/wine-check as
#   sed -E -f tools/normalise-report.sed
# tools/cross-check --strict, for the Linux cross builds, keeps a copy of
# the argv[0] rule alone.
s/\r$//
s/^( argv\[0\]) .*/\1 PROGRAM/
s/ *-?([nN][aA][nN](\([a-z]*\))?|1\.#(Q?NAN|IND)[0-9]*)/ NAN/g
s/ *(-?)([iI][nN][fF]|1\.#INF[0-9]*)/ \1INF/g
