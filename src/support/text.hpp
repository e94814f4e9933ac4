// support/text: normalising single-byte Windows-1252 texts read from fields and files.
//
// Every routine is total: it cuts over-long input at its stated limit and never fails.
// Texts are std::string holding code page 1252 bytes, exactly as the data files store them.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/chars.hpp"

namespace tessaro {

// The longest text the system handles anywhere.
inline constexpr std::size_t kMaxText = 255;

using CharSet = std::bitset<256>;

// TAB, 0x15, blank to tilde, 0x84 and the German umlauts and sharp s of code page 1252.
bool IsValidChar(unsigned char c);

std::string TrimStr(std::string_view s);
// Cut to `width` (at most 255), then pad with blanks: mode R right, C or Z centred, else left.
std::string AlignStr(std::string_view s, int width, char mode);
std::string BlankStr(int n);
std::string CharStr(int n, char c);
std::string ReplaceChar(std::string_view s, char from, char to);
std::string BlankToZero(std::string_view s);
std::string DelChar(std::string_view s, char c);
std::string DelChars(std::string_view s, const CharSet& set);
std::string KeepValidChars(std::string_view s);
// Upper case in code page 1252; ä ö ü become Ä Ö Ü, ß stays.
std::string UpperStr(std::string_view s);
unsigned char UpperChar(unsigned char c);
// Umlauts and ß (code page 1252 and DOS code page 850 forms) spelled out for sorting.
std::string FoldUmlauts(std::string_view s);
// An IBAN in groups of four characters separated by one blank.
std::string GroupBy4(std::string_view s);

// The first `n` bytes of `s` (all of it when shorter).
inline std::string_view Cut(std::string_view s, std::size_t n) { return s.substr(0, n); }

// The allocation-free forms below serve the conversions' per-line path and the IBAN checks.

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

// KeepValidChars into an existing string, reusing its storage.
void AssignValidChars(std::string& out, std::string_view s);

// The same for text read by character positions: a character outside the valid set becomes a
// blank instead of being dropped, so that everything behind it keeps its position.
void AssignBlankedInvalidChars(std::string& out, std::string_view s);

}  // namespace tessaro
