// Test support: what a piece of the program writes to a FILE*, such as
// process_record or print_report, caught in memory as a string.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Calls write(out) with a stream that collects into memory; returns all that
// was written to it.
template <typename Write>
std::string captured_output(Write&& write) {
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    if (out == nullptr) {
        std::perror("open_memstream");  // nothing to compare without it
        std::abort();
    }
    write(out);
    std::fclose(out);
    std::string result(text, length);
    std::free(text);
    return result;
}
