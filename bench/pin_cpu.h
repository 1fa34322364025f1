// Pinning a process to one CPU, where the system can: one source file for
// systems with sched_setaffinity, one for the others; CMake picks (see
// cmake/system_checks.cmake).
#pragma once

// Pins the calling process, and every child it starts afterwards, to CPU
// cpu. Returns 0, or an errno value: ENOSYS where the system has no way.
int pin_to_cpu(int cpu);
