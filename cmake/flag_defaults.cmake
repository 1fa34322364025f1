# Read by CMake once it knows the compiler and before it fills the cache:
# the flags a build type starts from when nobody gave any. A value given on
# the command line, by a distribution's packaging or by a toolchain file
# stays as it was given; this file only changes CMake's own default.
#
# Release: -O2 with GCC and clang, the level the benchmark's figures were
# taken at; the reader's hot loops get -O3 file by file (see
# quarvel_hot_sources in CMakeLists.txt). MSVC keeps CMake's own /O2.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
  set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2")
endif()
