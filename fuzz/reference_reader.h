// A deliberately plain pair reader for the fuzz targets to hold the real one
// against: the whole input in memory, one character at a time, and strtod on
// the text it consumed. No buffer, no fast path, nothing clever.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "driver/pair_reader.h"  // the names of the results, nothing more

struct ReferenceReader {
    static constexpr int LIMIT = 349;  // characters after a number's sign

    const unsigned char* data;
    size_t size;
    size_t pos = 0;

    ReferenceReader(const unsigned char* d, size_t n) : data(d), size(n) {}

    int peek() const { return pos < size ? data[pos] : -1; }
    static bool space(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static bool digit(int c) { return c >= '0' && c <= '9'; }

    // NUMBER_READ and the value, NUMBER_NONE when a character stopped the
    // scan before any digit, NUMBER_END when the input ended first.
    int number(double& v) {
        while (space(peek())) ++pos;
        if (peek() < 0) return NUMBER_END;
        std::string text;
        if (peek() == '+' || peek() == '-') text += static_cast<char>(data[pos++]);
        int room = LIMIT;
        bool any_digit = false;
        auto take = [&] {
            text += static_cast<char>(data[pos++]);
            --room;
        };
        while (room > 0 && digit(peek())) {
            take();
            any_digit = true;
        }
        if (room > 0 && peek() == '.') {
            take();
            while (room > 0 && digit(peek())) {
                take();
                any_digit = true;
            }
        }
        if (!any_digit) return peek() < 0 ? NUMBER_END : NUMBER_NONE;
        if (room > 0 && (peek() == 'e' || peek() == 'E')) {
            take();
            if (room > 0 && (peek() == '+' || peek() == '-')) take();
            while (room > 0 && digit(peek())) take();
        }
        // strtod would stop before an exponent letter that has no digits.
        if (text.back() == '+' || text.back() == '-') text.pop_back();
        if (text.back() == 'e' || text.back() == 'E') text.pop_back();
        v = std::strtod(text.c_str(), nullptr);
        return NUMBER_READ;
    }

    // As PairReader::read_pair: PAIR_END, PAIR_NONE, PAIR_TIME or PAIR_BOTH.
    int read_pair(double& t, double& y) {
        double v;
        int found = number(v);
        if (found == NUMBER_END) return PAIR_END;
        if (found == NUMBER_NONE) return PAIR_NONE;
        t = v;
        if (number(v) != NUMBER_READ) return PAIR_TIME;
        y = v;
        return PAIR_BOTH;
    }
};
