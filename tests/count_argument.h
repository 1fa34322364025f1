// Test support: the count and seed arguments of the differential checks.
#pragma once

#include <cerrno>
#include <cstdlib>

// value from text, which must be an unsigned decimal number and nothing
// else (no sign, no blank) that fits; false for anything else.
inline bool parse_count(const char* text, unsigned long long& value) {
    if (*text < '0' || *text > '9') return false;
    char* end;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return *end == '\0' && errno == 0;
}
