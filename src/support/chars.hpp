// support/chars: the byte classes that every subsystem tests characters with, and the trimming
// view built on them. Header-only and free of any state, so that even the check-digit methods,
// which otherwise stand alone, share them instead of keeping copies.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessaro {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
// NUL, TAB, LF, VT, FF, CR and blank.
constexpr bool IsWhiteSpace(unsigned char c) { return c == 0x00 || c == 0x20 || (c >= 0x09 && c <= 0x0D); }
constexpr bool IsWhiteSpace(char c) { return IsWhiteSpace(static_cast<unsigned char>(c)); }

// The text without white space at either end (TrimStr without the copy).
constexpr std::string_view TrimView(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsWhiteSpace(s[b])) ++b;
  while (e > b && IsWhiteSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// True when the text is empty after trimming.
constexpr bool IsBlank(std::string_view s) { return TrimView(s).empty(); }

// Not empty, and nothing but the digits 0 to 9.
constexpr bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

}  // namespace tessaro
