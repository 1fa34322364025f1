// Standard output, or a stream in its place, whose writes are checked where
// they are made: the reason of the first that fails is kept, so that a
// failed write can be told with its own reason, whatever ran after it.
#pragma once

#include <cerrno>
#include <cstdio>

class Output {
public:
    explicit Output(std::FILE* stream) : stream_(stream) {}

    // Writes text as it stands.
    void print(const char* text) { note(std::fputs(text, stream_) != EOF); }
    // Writes the values through format, as printf does.
    template <typename... Values>
    void print(const char* format, Values... values) {
        note(std::fprintf(stream_, format, values...) >= 0);
    }
    // Sends what is buffered on. True when everything written so far has
    // arrived, as far as the stream can tell.
    bool flush() {
        note(std::fflush(stream_) == 0);
        return error_ == 0 && !std::ferror(stream_);
    }
    // The reason of the first write that failed; 0 while none has. A
    // stream that failed without one is taken to have failed in its output.
    int error() const { return error_ != 0 || !std::ferror(stream_) ? error_ : EIO; }
    std::FILE* stream() const { return stream_; }

private:
    // Right after a write: its reason, if it failed and is the first. A
    // stream may take a write that failed for done and only set its error
    // flag, so the flag is asked too.
    void note(bool written) {
        if (error_ == 0 && (!written || std::ferror(stream_))) error_ = errno != 0 ? errno : EIO;
    }

    std::FILE* stream_;
    int error_ = 0;
};
