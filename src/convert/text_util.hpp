// convert/text_util: small non-allocating text helpers of the conversion runs' per-line path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/text.hpp"

namespace tessaro {

// True when the text is empty after TrimStr.
inline bool IsBlank(std::string_view s) {
  for (char c : s)
    if (!IsWhiteSpace(static_cast<unsigned char>(c))) return false;
  return true;
}

// TrimStr without the copy.
inline std::string_view TrimView(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsWhiteSpace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && IsWhiteSpace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// `count` characters from the 1-based position `pos` (a position below 1 counts as 1); empty
// when the text ends before it.
inline std::string_view Mid(std::string_view s, std::size_t pos, std::size_t count) {
  const std::size_t start = pos > 0 ? pos - 1 : 0;
  if (start >= s.size()) return {};
  return s.substr(start, count);
}

// `out` := `s` cut or padded with blanks on the right to exactly `width` characters.
inline void AssignPadded(std::string& out, std::string_view s, std::size_t width) {
  out.assign(s.substr(0, width));
  out.resize(width, ' ');
}

}  // namespace tessaro

namespace tessaro {

// KeepValidChars into an existing string, reusing its storage.
inline void AssignValidChars(std::string& out, std::string_view s) {
  out.clear();
  for (char c : s)
    if (IsValidChar(static_cast<unsigned char>(c))) out.push_back(c);
}

// The same for text read by character positions: a character outside the valid set becomes a
// blank instead of being dropped, so that everything behind it keeps its position.
inline void AssignBlankedInvalidChars(std::string& out, std::string_view s) {
  out.assign(s);
  for (char& c : out)
    if (!IsValidChar(static_cast<unsigned char>(c))) c = ' ';
}

}  // namespace tessaro
