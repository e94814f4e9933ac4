// support/numbers: reading integers from texts and writing them the German way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// The text (cut to 80 characters, surrounding white space ignored) read as a signed 64-bit
// integer with an optional sign; 0 for anything that is not such an integer.
std::int64_t StrToNum(std::string_view s);

// `x` right-aligned in exactly `width` places (at most 30) with `decimals` decimal places,
// a decimal comma and, when `grouping` is 1, points between groups of three digits. A result
// that does not fit is `width` dollar signs.
std::string NumToStr(int width, int decimals, int grouping, std::int64_t x);


}  // namespace tessaro
