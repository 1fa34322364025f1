// Pinning through sched_setaffinity: Linux, and FreeBSD's copy of it.
#include <sched.h>

#include <cerrno>

#include "pin_cpu.h"

int pin_to_cpu(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0 ? 0 : errno;
}
