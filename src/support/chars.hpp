// support/chars: the byte classes that every subsystem tests characters with. Header-only and
// free of any state, so that even the check-digit methods, which otherwise stand alone, share
// them instead of keeping copies.
#pragma once

#include <string_view>

namespace tessaro {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
// NUL, TAB, LF, VT, FF, CR and blank.
constexpr bool IsWhiteSpace(unsigned char c) { return c == 0x00 || c == 0x20 || (c >= 0x09 && c <= 0x0D); }
constexpr bool IsWhiteSpace(char c) { return IsWhiteSpace(static_cast<unsigned char>(c)); }

// Not empty, and nothing but the digits 0 to 9.
constexpr bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

}  // namespace tessaro
