# What the test and benchmark programs need of the system beyond POSIX,
# found out once, here; each result is a cache variable, which a build may
# also set by hand to take the other way (make test-portable does, to build
# what a system without these calls builds). The program itself needs
# nothing of the kind: src/driver/platform_*.cpp hold all it asks of the
# system.
include(CheckCXXSourceCompiles)

# Pinning a process to one CPU (bench/compare_runs): sched_setaffinity,
# which Linux has and FreeBSD copies; elsewhere the runs are not pinned.
check_cxx_source_compiles("
  #include <sched.h>
  int main() {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(0, &set);
      return sched_setaffinity(0, sizeof set, &set);
  }" QUARVEL_HAVE_SCHED_SETAFFINITY)

# std::from_chars and std::to_chars for double, which the benchmark's
# yardstick reader (bench/plain) and record maker (bench/make_record) are
# made of; LLVM's libc++ lacks the first before version 20.
check_cxx_source_compiles("
  #include <charconv>
  int main() {
      char text[32] = \"1.5\";
      double v = 0;
      std::from_chars(text, text + 3, v);
      return v == 1.5 ? 0 : 1;
  }" QUARVEL_HAVE_FROM_CHARS_DOUBLE)
check_cxx_source_compiles("
  #include <charconv>
  int main() {
      char text[32];
      return std::to_chars(text, text + sizeof text, 1.5).ptr == text;
  }" QUARVEL_HAVE_TO_CHARS_DOUBLE)

# A device on which every write fails for want of space (the fault tests):
# Linux's and FreeBSD's /dev/full. Where there is none, those tests make
# writes fail through a pipe whose reader has gone, as they do everywhere.
if(NOT DEFINED QUARVEL_FULL_DEVICE)
  set(device "")
  if(NOT CMAKE_CROSSCOMPILING AND EXISTS /dev/full)
    set(device /dev/full)
  endif()
  set(QUARVEL_FULL_DEVICE "${device}" CACHE STRING
      "A device that refuses every write for want of space; empty when there is none")
endif()

# A file that opens and whose first read fails (the fault tests): Linux's
# /proc/self/mem, read at the unmapped address 0, fails with EIO. Elsewhere
# a failing read is shown through the reader's read function alone.
if(NOT DEFINED QUARVEL_FAILING_READ_FILE)
  set(file "")
  if(NOT CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND EXISTS /proc/self/mem)
    set(file /proc/self/mem)
  endif()
  set(QUARVEL_FAILING_READ_FILE "${file}" CACHE STRING
      "A file that opens and whose first read fails; empty when there is none")
endif()

# The unit of getrusage's ru_maxrss, the peak resident memory of a child
# (the memory tests, bench/compare_runs): bytes on macOS, KiB elsewhere.
if(APPLE)
  set(QUARVEL_RU_MAXRSS_BYTES 1)
else()
  set(QUARVEL_RU_MAXRSS_BYTES 1024)
endif()
