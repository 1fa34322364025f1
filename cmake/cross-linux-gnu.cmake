# What the toolchain files of the Linux cross builds run under qemu-user
# share (cmake/i686-linux-gnu.cmake, cmake/aarch64-linux-gnu.cmake and
# cmake/s390x-linux-gnu.cmake): each
# sets CMAKE_SYSTEM_PROCESSOR, QUARVEL_CROSS_ARCH (the processor as
# Debian's cross compilers and tools/install-deps name it) and
# QUARVEL_CROSS_QEMU (qemu-user's program for it), then includes this file.
#
# The compilers are Debian's ARCH-linux-gnu-g++ and -gcc. Headers, libraries
# and CMake packages are looked for in the cross root /usr/ARCH-linux-gnu
# alone, so that no library of the build machine (such as its libgtest.a)
# is taken; GoogleTest is built from its sources (QUARVEL_GTEST_SOURCE).
# The programs are linked as a Debian package would link them, against the
# cross root's shared C and C++ libraries, and run under qemu-user with that
# root's loader and libraries: CTest and GoogleTest's test discovery use it
# as the emulator, and the Makefile runs the program the same way.
foreach(var CMAKE_SYSTEM_PROCESSOR QUARVEL_CROSS_ARCH QUARVEL_CROSS_QEMU)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set: give cmake/ARCH-linux-gnu.cmake as the "
                        "toolchain file, not ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()
set(CMAKE_SYSTEM_NAME Linux)

set(QUARVEL_CROSS_TRIPLE ${QUARVEL_CROSS_ARCH}-linux-gnu)
set(QUARVEL_CROSS_ROOT /usr/${QUARVEL_CROSS_TRIPLE})
find_program(QUARVEL_CROSS_CXX ${QUARVEL_CROSS_TRIPLE}-g++)
if(NOT QUARVEL_CROSS_CXX)
  message(FATAL_ERROR "${QUARVEL_CROSS_TRIPLE}-g++ not found: install g++-${QUARVEL_CROSS_TRIPLE} "
                      "(sh tools/install-deps ${QUARVEL_CROSS_ARCH})")
endif()
set(CMAKE_C_COMPILER ${QUARVEL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUARVEL_CROSS_CXX})

set(CMAKE_FIND_ROOT_PATH ${QUARVEL_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUARVEL_CROSS_QEMU_PROGRAM ${QUARVEL_CROSS_QEMU})
if(NOT QUARVEL_CROSS_QEMU_PROGRAM)
  message(FATAL_ERROR "${QUARVEL_CROSS_QEMU} not found: install qemu-user-static "
                      "(sh tools/install-deps ${QUARVEL_CROSS_ARCH})")
endif()
# The loader and the libraries are the cross root's, whether or not the
# machine has libraries of this processor of its own (multiarch), whose
# loader cache would otherwise win.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARVEL_CROSS_QEMU_PROGRAM} -L ${QUARVEL_CROSS_ROOT}
    -E LD_LIBRARY_PATH=${QUARVEL_CROSS_ROOT}/lib)
