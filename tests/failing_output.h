// Test support: an output stream whose first write fails with a chosen
// reason and whose later writes all succeed, unbuffered, so that each of
// the program's writes reaches it as it is made (the C library may drop
// them once the stream has failed). After the failure the program goes on
// to compute, and any call it makes may set errno anew; the failure must
// still be told with its own reason.
#pragma once

#include <stdio.h>  // fopencookie: the GNU C library's

#include <cerrno>
#include <cstdio>

class FailingOutput {
public:
    explicit FailingOutput(int reason) : reason_(reason) {
        cookie_io_functions_t functions{};
        functions.write = write;
        stream_ = fopencookie(this, "w", functions);
        if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IONBF, 0);
    }
    FailingOutput(const FailingOutput&) = delete;
    FailingOutput& operator=(const FailingOutput&) = delete;
    ~FailingOutput() {
        if (stream_ != nullptr) std::fclose(stream_);
    }

    std::FILE* stream() const { return stream_; }

private:
    static ssize_t write(void* cookie, const char* bytes, size_t size) {
        auto* self = static_cast<FailingOutput*>(cookie);
        if (!self->failed_) {
            self->failed_ = true;
            errno = self->reason_;
            return -1;
        }
        (void)bytes;
        return static_cast<ssize_t>(size);
    }

    int reason_;
    bool failed_ = false;
    std::FILE* stream_ = nullptr;
};
