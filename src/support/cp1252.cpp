/*
 * Converts between code page 1252 bytes and UTF-8. Decoding maps each byte to a code point with
 * Cp1252CodePoint and encodes it with AppendUtf8. Encoding walks the UTF-8 with DecodeUtf8At and
 * finds each byte with Cp1252ByteFor. Both directions share the table kHigh, so a byte that goes
 * out to UTF-8 comes back as the same byte.
 */
#include "support/cp1252.hpp"

#include <array>
#include <cstdint>

namespace tessaro {

namespace {

// Code points of the bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to
// the C1 control of the same value, so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Bytes below 0x80 and from 0xA0 up are their own code points; only 0x80 to 0x9F go through the
// table.
char32_t Cp1252CodePoint(unsigned char b) { return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : b; }

// The number of bytes (1 to 4) follows from the range: for 0xE9 the lead byte is 0xC0 | (0xE9 >>
// 6) = 0xC3 and the next is 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool Cp1252ByteFor(char32_t cp, unsigned char& b) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    b = static_cast<unsigned char>(cp);
    return true;
  }
  // A linear search over the 32 entries, so a character reaches a byte from 0x80 to 0x9F only
  // through the table.
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) {
      b = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::size_t DecodeUtf8At(std::string_view s, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F;
    len = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F;
    len = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07;
    len = 4;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before any continuation byte is read.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cont = static_cast<unsigned char>(s[i + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cont & 0x3F);
  }
  // Overlong forms and surrogates are not valid UTF-8.
  static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  // For C3 A9 the loop gives (0x03 << 6) | 0x29 = 0xE9, at least 0x80 for length 2, so 2 is
  // returned; C0 80 gives 0, below 0x80, and is refused.
  if (cp < kMinForLength[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return len;
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char c : s) AppendUtf8(out, Cp1252CodePoint(static_cast<unsigned char>(c)));
  return out;
}

bool Utf8ToCp1252(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8At(s, i, cp);
    // Either failure returns at once, leaving the bytes converted so far in out.
    if (len == 0) return false;
    unsigned char b = 0;
    if (!Cp1252ByteFor(cp, b)) return false;
    out.push_back(static_cast<char>(b));
    i += len;
  }
  return true;
}

}  // namespace tessaro
