/*
 * Text helpers over code page 1252 bytes, driven by three lookup tables built at compile time: the
 * valid characters, an upper-case mapping and umlaut folding. Widths are clamped to 0 to kMaxText.
 * Several routines cut their input to a fixed length before working on it.
 */
#include "support/text.hpp"

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

constexpr std::array<bool, 256> MakeValidTable() {
  std::array<bool, 256> t{};
  t[0x09] = true;
  t[0x15] = true;
  // Besides TAB and printable ASCII, one other control byte and eight high bytes are valid. The
  // routines below drop or blank every other byte.
  for (int c = 0x20; c <= 0x7E; ++c) t[c] = true;
  for (int c : {0x84, 0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC}) t[c] = true;
  return t;
}
constexpr auto kValid = MakeValidTable();

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  // Latin-1 lower-case letters à..þ map 0x20 down, except ÷ (0xF7); ß (0xDF) has no capital.
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 0x20);
  t[0x9A] = 0x8A;  // š Š
  t[0x9C] = 0x8C;  // œ Œ
  t[0x9E] = 0x8E;  // ž Ž
  t[0xFF] = 0x9F;  // ÿ Ÿ
  return t;
}
constexpr auto kUpper = MakeUpperTable();

// Umlaut folding: character → base letter and the letter inserted after it.
struct Fold {
  char base;
  char added;
};
constexpr std::array<Fold, 256> MakeFoldTable() {
  std::array<Fold, 256> t{};
  auto set = [&t](int c, char base, char added) { t[c] = Fold{base, added}; };
  set(0xE4, 'a', 'e');
  set(0x84, 'a', 'e');
  set(0xC4, 'A', 'e');
  set(0x8E, 'A', 'e');
  set(0xF6, 'o', 'e');
  set(0x94, 'o', 'e');
  set(0xD6, 'O', 'e');
  set(0x99, 'O', 'e');
  set(0xFC, 'u', 'e');
  set(0x81, 'u', 'e');
  set(0xDC, 'U', 'e');
  set(0x9A, 'U', 'e');
  set(0xDF, 's', 's');
  set(0xE1, 's', 's');
  return t;
}
constexpr auto kFold = MakeFoldTable();

// Negative widths become 0, and larger ones become kMaxText.
int ClampWidth(int n) { return std::clamp(n, 0, static_cast<int>(kMaxText)); }

}  // namespace

bool IsValidChar(unsigned char c) { return kValid[c]; }

unsigned char UpperChar(unsigned char c) { return kUpper[c]; }

// Both run over every byte of every converted line: the table is read directly, and the
// output is written through a pointer rather than grown character by character.
void AssignValidChars(std::string& out, std::string_view s) {
  out.resize(s.size());
  char* to = out.data();
  for (const char c : s) {
    *to = c;
    // Every byte is written, but the pointer moves past valid ones only. So 'a', byte 0x01, 'b'
    // ends as "ab": the next byte overwrites the dropped one.
    to += kValid[static_cast<unsigned char>(c)] ? 1 : 0;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void AssignBlankedInvalidChars(std::string& out, std::string_view s) {
  out.resize(s.size());
  char* to = out.data();
  // The length never changes, so no final resize is needed.
  for (const char c : s) *to++ = kValid[static_cast<unsigned char>(c)] ? c : ' ';
}

std::string TrimStr(std::string_view s) { return std::string(TrimView(s)); }

std::string AlignStr(std::string_view s, int width, char mode) {
  const auto w = static_cast<std::size_t>(ClampWidth(width));
  std::string_view cut = Cut(s, w);
  const std::size_t missing = w - cut.size();
  std::size_t left = 0;
  // The mode is case-insensitive. Centring puts the odd blank on the right: "ab" in 5 places with
  // 'C' gives " ab  ". Any other mode aligns left, and a negative width gives an empty text.
  switch (UpperChar(static_cast<unsigned char>(mode))) {
    case 'R': left = missing; break;
    case 'C':
    case 'Z': left = missing / 2; break;
    default: left = 0; break;
  }
  std::string out(left, ' ');
  out.append(cut);
  out.append(missing - left, ' ');
  return out;
}

std::string BlankStr(int n) { return std::string(static_cast<std::size_t>(ClampWidth(n)), ' '); }

std::string CharStr(int n, char c) { return std::string(static_cast<std::size_t>(ClampWidth(n)), c); }

std::string ReplaceChar(std::string_view s, char from, char to) {
  std::string out(s);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

std::string BlankToZero(std::string_view s) { return ReplaceChar(Cut(s, 80), ' ', '0'); }

std::string DelChar(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char x : s)
    if (x != c) out.push_back(x);
  return out;
}

std::string DelChars(std::string_view s, const CharSet& set) {
  std::string out;
  out.reserve(s.size());
  for (char x : s)
    if (!set.test(static_cast<unsigned char>(x))) out.push_back(x);
  return out;
}

std::string KeepValidChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char x : s)
    if (kValid[static_cast<unsigned char>(x)]) out.push_back(x);
  return out;
}

std::string UpperStr(std::string_view s) {
  // Bytes outside the table's letter pairs, ß among them, are left unchanged.
  std::string out(Cut(s, kMaxText));
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
  return out;
}

std::string FoldUmlauts(std::string_view s) {
  std::string out(Cut(s, kMaxText));
  // Positions are 1-based in the rule; the scan stops once it passes position 250.
  for (std::size_t i = 0; i < out.size() && i + 1 <= 250;) {
    // Each fold writes one extra byte and skips over it, so "Müller" becomes "Mueller". The result
    // is cut back to kMaxText afterwards.
    const Fold f = kFold[static_cast<unsigned char>(out[i])];
    if (f.base != 0) {
      out[i] = f.base;
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, f.added);
      i += 2;
    } else {
      ++i;
    }
  }
  if (out.size() > kMaxText) out.resize(kMaxText);
  return out;
}

std::string GroupBy4(std::string_view s) {
  std::string rest = TrimStr(Cut(s, 40));
  std::string out;
  while (!rest.empty()) {
    out.append(Cut(rest, 4));
    out.push_back(' ');
    // Only blanks at the start of each remainder are dropped: "1234567890" gives "1234 5678 90",
    // but "12 3456" gives "12 3 456".
    rest = TrimStr(std::string_view(rest).substr(std::min<std::size_t>(4, rest.size())));
  }
  out = TrimStr(out);
  if (out.size() > 80) out.resize(80);
  return out;
}

}  // namespace tessaro
