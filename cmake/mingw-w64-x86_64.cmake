# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (package
# g++-mingw-w64-x86-64-win32; `sh tools/install-deps mingw`):
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# or `make windows`. The build has quarvel.exe alone, linked statically (see
# CMakeLists.txt), so that it needs no DLL of the compiler's; it runs under
# Wine (`make test-windows`).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUARVEL_MINGW_PREFIX x86_64-w64-mingw32)
find_program(QUARVEL_MINGW_CXX ${QUARVEL_MINGW_PREFIX}-g++)
if(NOT QUARVEL_MINGW_CXX)
  message(FATAL_ERROR "${QUARVEL_MINGW_PREFIX}-g++ not found: install "
                      "g++-mingw-w64-x86-64-win32 (sh tools/install-deps mingw)")
endif()
set(CMAKE_C_COMPILER ${QUARVEL_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${QUARVEL_MINGW_CXX})
set(CMAKE_RC_COMPILER ${QUARVEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUARVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
