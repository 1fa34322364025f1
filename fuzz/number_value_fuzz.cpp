// Fuzz target: the number module, scan_number and number_value, against
// strtod, bit for bit, on a number text made from the input. The characters
// a number may hold (digits, signs, the point, e and E) stay as they are;
// any other byte becomes the digit byte % 10, so that most inputs make long
// numbers. The text is the longest start of that in the input grammar,
// found one character at a time as the scanner would: a sign, digits, a
// point and digits, then, after a digit, an exponent letter, its sign and
// digits; at most NUMBER_TEXT_LIMIT characters after the sign. Without a
// digit there is nothing to convert.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "number/number.h"

namespace {

char grammar_char(uint8_t byte) {
    const char c = static_cast<char>(byte);
    if (std::strchr("0123456789+-.eE", c) != nullptr && c != '\0') return c;
    return static_cast<char>('0' + byte % 10);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char text[1 + NUMBER_TEXT_LIMIT + 1];
    size_t in = 0, n = 0;
    auto peek = [&]() -> int { return in < size ? grammar_char(data[in]) : -1; };
    auto take = [&] { text[n++] = grammar_char(data[in++]); };
    auto digit = [&] { return peek() >= '0' && peek() <= '9'; };

    if (peek() == '+' || peek() == '-') take();
    const size_t limit = n + NUMBER_TEXT_LIMIT;
    bool any_digit = false;
    while (n < limit && digit()) {
        take();
        any_digit = true;
    }
    if (n < limit && peek() == '.') {
        take();
        while (n < limit && digit()) {
            take();
            any_digit = true;
        }
    }
    if (!any_digit) return 0;
    if (n < limit && (peek() == 'e' || peek() == 'E')) {
        take();
        if (n < limit && (peek() == '+' || peek() == '-')) take();
        while (n < limit && digit()) take();
    }

    const NumberScan scan = scan_number(text, text + n);
    if (!scan.has_digits || scan.end != text + n) {
        text[n] = '\0';
        std::fprintf(stderr, "scan_number(\"%s\") stops after %td characters\n", text,
                     scan.end - text);
        std::abort();
    }
    const double got = number_value(scan);
    // strtod reads no exponent letter without digits; to the program it
    // means times one.
    size_t length = n;
    if (text[length - 1] == '+' || text[length - 1] == '-') --length;
    if (text[length - 1] == 'e' || text[length - 1] == 'E') --length;
    char copy[sizeof text + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    const double want = std::strtod(copy, nullptr);
    if (!same_bits(got, want)) {
        text[n] = '\0';
        std::fprintf(stderr, "number_value(\"%s\") = %a, strtod gives %a\n", text, got, want);
        std::abort();
    }
    return 0;
}
