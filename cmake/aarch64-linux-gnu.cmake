# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers
# (packages g++-aarch64-linux-gnu and qemu-user-static, and googletest for
# its sources; `sh tools/install-deps aarch64`):
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DQUARVEL_GTEST_SOURCE=/usr/src/googletest
#
# or `make aarch64`. The programs run under qemu-aarch64-static
# (`make test-aarch64`); the rest is in cmake/cross-linux-gnu.cmake.
# ARM has fused multiply-add instructions, which -ffp-contract=off (see
# CMakeLists.txt) keeps the compiler from using for a * b + c.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUARVEL_CROSS_ARCH aarch64)
set(QUARVEL_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
