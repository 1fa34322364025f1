# Puts together the Windows zip NAME.zip in the current directory, whose
# folder NAME/ holds quarvel.exe, README.md, LICENSE.txt and manual.txt, the
# manual page formatted as plain ASCII text, which any Windows editor shows
# alike (groff, then col to drop the overstrikes that mark bold and
# underlined text).
#
#   cmake -DEXE=quarvel.exe -DSOURCE_DIR=src -DMANUAL=quarvel.1 -DNAME=quarvel-1.0-win64 \
#         -P windows_zip.cmake
cmake_minimum_required(VERSION 3.21)  # file(COPY_FILE)
foreach(var EXE SOURCE_DIR MANUAL NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "windows_zip.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "no ${EXE}: build it first with `make windows`")
endif()
find_program(GROFF groff)
find_program(COL col)
if(NOT GROFF OR NOT COL)
  message(FATAL_ERROR "the manual needs groff and col: install groff-base and bsdextrautils "
                      "(sh tools/install-deps col)")
endif()

file(REMOVE_RECURSE ${NAME} ${NAME}.zip)
file(MAKE_DIRECTORY ${NAME})
file(COPY_FILE ${EXE} ${NAME}/quarvel.exe)
file(COPY_FILE ${SOURCE_DIR}/README.md ${NAME}/README.md)
file(COPY_FILE ${SOURCE_DIR}/LICENSE ${NAME}/LICENSE.txt)
execute_process(COMMAND ${GROFF} -man -Tascii ${MANUAL}
                COMMAND ${COL} -bx
                OUTPUT_FILE ${NAME}/manual.txt
                RESULTS_VARIABLE status)
if(NOT status STREQUAL "0;0")
  message(FATAL_ERROR "formatting ${MANUAL}: ${status}")
endif()
file(ARCHIVE_CREATE OUTPUT ${NAME}.zip FORMAT zip
     PATHS ${NAME}/quarvel.exe ${NAME}/README.md ${NAME}/LICENSE.txt ${NAME}/manual.txt)
file(REMOVE_RECURSE ${NAME})
message(STATUS "${NAME}.zip")
