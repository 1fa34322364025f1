// Systems without sched_setaffinity, such as macOS: the runs stay unpinned.
#include <cerrno>

#include "pin_cpu.h"

int pin_to_cpu(int /*cpu*/) { return ENOSYS; }
