# Cross build for 32-bit x86 Linux with Debian's i686-linux-gnu compilers
# (packages g++-i686-linux-gnu and qemu-user-static, and googletest for its
# sources; `sh tools/install-deps i686`):
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake \
#         -DQUARVEL_GTEST_SOURCE=/usr/src/googletest
#
# or `make i686`. Headers, libraries and CMake packages are looked for in
# the cross root alone, so that no 64-bit library of the build machine
# (such as libgtest.a) is taken; GoogleTest is built from its sources. The
# programs run under qemu-i386-static, which CTest and GoogleTest's test
# discovery use as the emulator (`make test-i686`).
set(CMAKE_SYSTEM_NAME Linux)
# The top-level CMakeLists.txt adds -msse2 -mfpmath=sse for this processor.
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QUARVEL_I686_ROOT /usr/i686-linux-gnu)
find_program(QUARVEL_I686_CXX i686-linux-gnu-g++)
if(NOT QUARVEL_I686_CXX)
  message(FATAL_ERROR "i686-linux-gnu-g++ not found: install g++-i686-linux-gnu "
                      "(sh tools/install-deps i686)")
endif()
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${QUARVEL_I686_CXX})

set(CMAKE_FIND_ROOT_PATH ${QUARVEL_I686_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUARVEL_QEMU_I386 qemu-i386-static)
if(NOT QUARVEL_QEMU_I386)
  message(FATAL_ERROR "qemu-i386-static not found: install qemu-user-static "
                      "(sh tools/install-deps i686)")
endif()
# The loader and the libraries are the cross root's, whether or not the
# machine has 32-bit libraries of its own (whose loader cache would
# otherwise win).
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARVEL_QEMU_I386} -L ${QUARVEL_I686_ROOT}
    -E LD_LIBRARY_PATH=${QUARVEL_I686_ROOT}/lib)
