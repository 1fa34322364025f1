# Cross build for 64-bit IBM Z (s390x) Linux with Debian's s390x-linux-gnu
# compilers (packages g++-s390x-linux-gnu and qemu-user-static, and
# googletest for its sources; `sh tools/install-deps s390x`):
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake \
#         -DQUARVEL_GTEST_SOURCE=/usr/src/googletest
#
# or `make s390x`. The programs run under qemu-s390x-static
# (`make test-s390x`); the rest is in cmake/cross-linux-gnu.cmake. The
# processor is big-endian: the build shows that every load of several
# bytes at once gives the same numbers in either byte order.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(QUARVEL_CROSS_ARCH s390x)
set(QUARVEL_CROSS_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
