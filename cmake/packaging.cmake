# Packages, made by `make package` (see the Makefile) in a build of their
# own:
#
#   cpack -G DEB                            quarvel_VERSION-1_ARCH.deb
#   cpack --config CPackSourceConfig.cmake  quarvel-VERSION.tar.gz
#   cmake --build . --target windows_zip    quarvel-VERSION-win64.zip
#
# The Debian package holds the program, stripped, in /usr/bin, the manual
# page compressed with gzip -9n, and in /usr/share/doc/quarvel the copyright
# in Debian's machine-readable form, the Debian changelog and CHANGELOG.md
# as the upstream changelog. `make install` is left as it is: the program
# and the plain manual page under CMAKE_INSTALL_PREFIX, nothing else.

# Every CPACK_ variable reaches cpack as written here (the patterns below
# hold backslashes).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME quarvel)
set(CPACK_PACKAGE_VENDOR "the quarvel developers")
set(CPACK_PACKAGE_CONTACT "the quarvel developers <quarvel-devel@quarvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics report of a digitised time history")
# Lines of at most 79 characters, as a Debian control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "quarvel reads a text file of time and amplitude pairs, as a rule an"
  "acceleration record in seconds and G, once from front to back, and prints"
  "a fixed report: sample count, time span and duration, amplitude extremes"
  "with their times, mean, standard deviation, RMS value and kurtosis, the"
  "shortest, average and longest sampling interval with the sample rates they"
  "imply, and an estimate of the converter's resolution in G per bit. Its"
  "memory use does not grow with the length of the record.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The Debian package.
set(CPACK_GENERATOR DEB)
# The prefix is /usr, CPack's default for a Debian package (setting
# CPACK_PACKAGING_INSTALL_PREFIX would move the source tarball's files too).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program needs, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# One package of the components below. The plain manual page, which
# `make install` installs, is left out: the package has it compressed.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)

set(QUARVEL_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
set(QUARVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quarvel)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian)

# The copyright file: its copyright line and licence text are those of
# LICENSE, the text indented by one blank and a blank line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE QUARVEL_LICENSE)
if(NOT QUARVEL_LICENSE MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c)\" line")
endif()
set(QUARVEL_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${QUARVEL_LICENSE}" "Permission is hereby granted" QUARVEL_AT)
if(QUARVEL_AT LESS 0)
  message(FATAL_ERROR "LICENSE has no permission notice")
endif()
string(SUBSTRING "${QUARVEL_LICENSE}" ${QUARVEL_AT} -1 QUARVEL_LICENSE_TEXT)
string(STRIP "${QUARVEL_LICENSE_TEXT}" QUARVEL_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" QUARVEL_LICENSE_TEXT "${QUARVEL_LICENSE_TEXT}")
string(REPLACE "\n" "\n " QUARVEL_LICENSE_TEXT " ${QUARVEL_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
               ${QUARVEL_DEBIAN_DIR}/copyright @ONLY)

# The manual page and the changelogs, compressed as Debian wants them: the
# most, and without the file's name and time, so that the same text gives
# the same bytes.
find_program(QUARVEL_GZIP gzip)
function(quarvel_gzip source target)
  if(NOT QUARVEL_GZIP)
    message(FATAL_ERROR "gzip not found: install gzip")
  endif()
  execute_process(COMMAND ${QUARVEL_GZIP} -9n -c ${source}
                  OUTPUT_FILE ${target} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${source}: ${status}")
  endif()
endfunction()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  quarvel_gzip(${PROJECT_BINARY_DIR}/man/quarvel.1 ${QUARVEL_DEBIAN_DIR}/quarvel.1.gz)
  quarvel_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian
               ${QUARVEL_DEBIAN_DIR}/changelog.Debian.gz)
  quarvel_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${QUARVEL_DEBIAN_DIR}/changelog.gz)
  install(FILES ${QUARVEL_DEBIAN_DIR}/quarvel.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${QUARVEL_DEBIAN_DIR}/copyright
                ${QUARVEL_DEBIAN_DIR}/changelog.Debian.gz
                ${QUARVEL_DEBIAN_DIR}/changelog.gz
          DESTINATION ${QUARVEL_DOC_DIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The source tarball: the source tree without builds, version control and
# the benchmark records, under quarvel-VERSION/.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME quarvel-${PROJECT_VERSION})
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" QUARVEL_SOURCE_RE
       "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
  "^${QUARVEL_SOURCE_RE}/\\.git(/|$)"
  "^${QUARVEL_SOURCE_RE}/build[^/]*(/|$)"
  "^${QUARVEL_SOURCE_RE}/bench/data(/|$)"
  "^${QUARVEL_SOURCE_RE}/fuzz/corpus-run(/|$)"
  "^${QUARVEL_SOURCE_RE}/fuzz\\.log$")

include(CPack)

# The Windows zip: quarvel.exe of a MinGW build (`make windows`), named by
# QUARVEL_WINDOWS_EXE, with README.md, the licence and the manual as text.
set(QUARVEL_WINDOWS_EXE "" CACHE FILEPATH "quarvel.exe to put in the Windows zip")
if(QUARVEL_WINDOWS_EXE)
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND}
            -DEXE=${QUARVEL_WINDOWS_EXE}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DMANUAL=${PROJECT_BINARY_DIR}/man/quarvel.1
            -DNAME=quarvel-${PROJECT_VERSION}-win64
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_zip.cmake
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    VERBATIM)
endif()
