# Cross build for 32-bit x86 Linux with Debian's i686-linux-gnu compilers
# (packages g++-i686-linux-gnu and qemu-user-static, and googletest for its
# sources; `sh tools/install-deps i686`):
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake \
#         -DQUARVEL_GTEST_SOURCE=/usr/src/googletest
#
# or `make i686`. The programs run under qemu-i386-static
# (`make test-i686`); the rest is in cmake/cross-linux-gnu.cmake.
# The top-level CMakeLists.txt adds -msse2 -mfpmath=sse for this processor.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUARVEL_CROSS_ARCH i686)
set(QUARVEL_CROSS_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
