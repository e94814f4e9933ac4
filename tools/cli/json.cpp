/*
 * Builds the JSON text the command-line tool prints. String values are escaped byte by byte: ASCII
 * runs are copied in bulk, and non-ASCII bytes are either passed through as checked UTF-8 or
 * converted from code page 1252 one byte at a time. JsonObject collects its members in one string
 * that starts as "{". Each typed setter first calls Key, which writes a separating comma unless
 * only the opening brace is there, and then appends the value; str() or Close() adds the closing
 * brace.
 */
#include "json.hpp"

#include <array>
#include <charconv>

#include "support/cp1252.hpp"

namespace tessaro::cli {

namespace {

// Length of the valid UTF-8 sequence at `i`, 0 when the bytes there are not valid UTF-8.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  char32_t cp = 0;
  // ASCII bytes are complete one-byte sequences and need no further check.
  if (lead < 0x80) return 1;
  // The high bits of the lead byte give the length and its low bits start the code point; for
  // example 0xC3 matches 110xxxxx, giving len 2 and cp 3.
  if ((lead & 0xE0) == 0xC0) {
    len = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4;
    cp = lead & 0x07;
  } else {
    // Continuation bytes (10xxxxxx) and the bytes 0xF8 to 0xFF cannot start a sequence.
    return 0;
  }
  // A sequence cut off by the end of the string counts as invalid, so nothing is read past the
  // end.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  // kMin is indexed by length and holds the smallest code point that needs that many bytes, so
  // overlong forms fail; C0 80 decodes to 0, which is below 0x80. Surrogates and values above
  // 0x10FFFF are rejected as well.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return len;
}

// Appends one ASCII character with JSON escaping.
void AppendAscii(std::string& out, char c) {
  // Quote, backslash and the three common whitespace controls get their short escapes.
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7F) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out.push_back(kHex[u >> 4]);
    out.push_back(kHex[u & 15]);
  } else {
    out.push_back(c);
  }
}

// True for the bytes that can be copied unchanged: printable ASCII other than quote and backslash.
bool Plain(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
}

// Appends s[from, to) of ASCII characters, plain runs in one piece.
void AppendAsciiRun(std::string& out, std::string_view s, std::size_t from, std::size_t to) {
  // Each pass copies the longest plain run with one append and then escapes the single byte that
  // ended it. A string with no special characters therefore costs one append.
  while (from < to) {
    std::size_t run = from;
    while (run < to && Plain(s[run])) ++run;
    out.append(s.data() + from, run - from);
    if (run < to) AppendAscii(out, s[run++]);
    from = run;
  }
}

}  // namespace

// Bytes that are not valid UTF-8 (raw input echoed back) become U+FFFD, so every line stays
// valid JSON.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  std::size_t ascii = 0;  // start of the pending ASCII run
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // ASCII bytes are held back; the pending run from `ascii` to i is written only when a
    // non-ASCII byte or the end of the input is reached.
    if (static_cast<unsigned char>(utf8[i]) < 0x80) continue;
    AppendAsciiRun(out, utf8, ascii, i);
    const std::size_t len = Utf8SequenceLength(utf8, i);
    if (len == 0) {
      out += "\\ufffd";
    } else {
      out.append(utf8.substr(i, len));
      // Skips the continuation bytes already copied, so the loop's ++i lands on the next sequence.
      i += len - 1;
    }
    ascii = i + 1;
  }
  AppendAsciiRun(out, utf8, ascii, utf8.size());
  out.push_back('"');
}

void AppendJsonCp1252(std::string& out, std::string_view cp1252) {
  out.push_back('"');
  std::size_t plain = 0;  // ASCII runs need no conversion
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    if (static_cast<unsigned char>(cp1252[i]) < 0x80) continue;
    AppendAsciiRun(out, cp1252, plain, i);
    // Code page 1252 has one byte per character, so each byte at or above 0x80 is converted on its
    // own.
    out += Cp1252ToUtf8(cp1252.substr(i, 1));
    plain = i + 1;
  }
  AppendAsciiRun(out, cp1252, plain, cp1252.size());
  out.push_back('"');
}

std::string JsonString(std::string_view utf8) {
  std::string out;
  // Reserves room for the input plus the two quotes; escapes can still make the result grow.
  out.reserve(utf8.size() + 2);
  AppendJsonString(out, utf8);
  return out;
}

void JsonObject::Key(std::string_view key) {
  // A body holding only the opening brace has no member yet, so no comma is written.
  const bool first = body_.size() <= 1;
  char buf[64];
  std::size_t n = 0;
  // The short path builds the comma, the quoted key and the colon on the stack and appends them
  // once; the 4 covers the comma, two quotes and the colon. In both paths the key is copied as it
  // is, without escaping.
  if (key.size() + 4 > sizeof buf) {  // keys are short names; a long one takes the slow way
    if (!first) body_.push_back(',');
    body_.push_back('"');
    body_.append(key);
    body_ += "\":";
    return;
  }
  if (!first) buf[n++] = ',';
  buf[n++] = '"';
  for (char c : key) buf[n++] = c;
  buf[n++] = '"';
  buf[n++] = ':';
  body_.append(buf, n);
}

JsonObject& JsonObject::Utf8(std::string_view key, std::string_view utf8) {
  Key(key);
  AppendJsonString(body_, utf8);
  return *this;
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view cp1252) {
  Key(key);
  AppendJsonCp1252(body_, cp1252);
  return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::Int(std::string_view key, std::int64_t value) {
  Key(key);
  std::array<char, 24> buf{};
  // 24 characters hold any int64 in decimal, which needs at most 19 digits plus a sign.
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  body_.append(buf.data(), end);
  return *this;
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
  Key(key);
  // The text is inserted unchanged, so the caller must pass a complete JSON value.
  body_ += json;
  return *this;
}

JsonObject& JsonObject::TextArray(std::string_view key, const std::vector<std::string>& cp1252) {
  Key(key);
  body_.push_back('[');
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    // A comma goes before every element except the first, so an empty vector gives [].
    if (i > 0) body_.push_back(',');
    AppendJsonCp1252(body_, cp1252[i]);
  }
  body_.push_back(']');
  return *this;
}

}  // namespace tessaro::cli
