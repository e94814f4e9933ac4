// The text form of the IBAN rule records: one record per line, whitespace-separated
// name=value fields in any order, instruction bits by their names. The field table below is
// the whole format: parsing, the canonical line and the documentation follow it.
#include <charconv>
#include <cstring>

#include "derive/derivation_result.hpp"
#include "mkdata.hpp"
#include "support/cp1252.hpp"
#include "support/text.hpp"

namespace tessaro::mkdata {

namespace {

// One table, kRuleFields, gives each rule field its text name, a value kind, its byte offset in
// RuleRecord and, for text, its capacity, and both directions are driven by it. ParseRuleLine
// starts from NewRuleRecord, reads name=value tokens (a value may be double-quoted with backslash
// escapes), finds the table entry by name, refuses repeats and lets SetField store the value at
// the offset: integers little-endian, text as a length byte followed by zero-padded Windows-1252
// characters, flags as bit names or hex joined by '|'. FormatRuleLine walks the same table in
// order and has FieldText turn each field back into text, leaving out zero and empty values and
// quoting text that would not survive re-parsing. As long as the table keeps this order, a
// formatted line parses back into the fields it shows.
enum class Kind { Text, BankCode, Int64, Byte, U16, Flags };

// A text field takes 1 + capacity bytes at its offset: the length byte, then the characters.
struct RuleField {
  const char* name;
  Kind kind;
  std::size_t offset;    // in RuleRecord
  std::size_t capacity;  // characters of a text field
};

// In record order; the canonical line follows this order.
constexpr RuleField kRuleFields[] = {
    {"method", Kind::Text, offsetof(RuleRecord, MethodCode), 2},
    {"bank", Kind::BankCode, offsetof(RuleRecord, BankCode), 0},
    {"new-bank", Kind::BankCode, offsetof(RuleRecord, NewBankCode), 0},
    {"bic", Kind::Text, offsetof(RuleRecord, Bic), 11},
    {"from", Kind::Int64, offsetof(RuleRecord, AccountFrom), 0},
    {"to", Kind::Int64, offsetof(RuleRecord, AccountTo), 0},
    {"flags", Kind::Flags, offsetof(RuleRecord, RuleFlags), 0},
    {"min", Kind::Byte, offsetof(RuleRecord, MinLength), 0},
    {"max", Kind::Byte, offsetof(RuleRecord, MaxLength), 0},
    {"class", Kind::Byte, offsetof(RuleRecord, LengthClass), 0},
    {"pattern", Kind::Text, offsetof(RuleRecord, BankCodePattern), 9},
    {"account-pattern", Kind::Text, offsetof(RuleRecord, AccountPattern), 10},
    {"new-account", Kind::Text, offsetof(RuleRecord, NewAccount), 10},
    {"guard", Kind::Text, offsetof(RuleRecord, GuardMethod), 2},
    {"rule", Kind::U16, offsetof(RuleRecord, IbanRule), 0},
};

// Field access goes through raw bytes at the offsetof position, so values are read and written
// byte by byte instead of through typed members.
unsigned char* At(RuleRecord& r, const RuleField& f) { return reinterpret_cast<unsigned char*>(&r) + f.offset; }
const unsigned char* At(const RuleRecord& r, const RuleField& f) {
  return reinterpret_cast<const unsigned char*>(&r) + f.offset;
}

// Least significant byte first; v = 0x1234 with bytes = 2 stores 0x34 then 0x12, and bits above
// the given width are dropped.
void PutLe(unsigned char* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
// The inverse of PutLe: byte i supplies bits 8*i to 8*i+7, so 0x34, 0x12 reads back as 0x1234.
std::uint64_t GetLe(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

// Single quotes for error messages only; the content is not escaped.
std::string Quoted(std::string_view s) {
  std::string q(1, '\'');
  q += s;
  q += '\'';
  return q;
}

// The whole string must be consumed, so "12x" fails, and a value outside the int64 range fails
// through from_chars.
bool ParseInt(std::string_view s, std::int64_t& out) {
  if (s.empty() || s.front() == '+') return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The leading '-' test also rejects "-0", which ParseInt alone would accept as zero.
bool ParseUnsigned(std::string_view s, std::int64_t limit, std::int64_t& out) {
  return !s.empty() && s.front() != '-' && ParseInt(s, out) && out >= 0 && out <= limit;
}

// Each '|'-separated part is either a known flag name or "0x" followed by hex digits, and the bits
// are ORed together; "NAME|0x10" sets NAME's bit and 16. A part that yields no bit, such as "0x0",
// an empty part or a trailing '|', is an error.
bool ParseFlags(std::string_view s, std::uint64_t& out, std::string& error) {
  out = 0;
  std::size_t from = 0;
  // An empty value never enters the loop and leaves no flags set.
  while (from <= s.size() && !s.empty()) {
    const std::size_t bar = s.find('|', from);
    const std::string_view name = s.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
    std::uint64_t bit = BitByName(std::string(name), kRuleFlagNames);
    if (bit == 0 && name.size() > 2 && name.substr(0, 2) == "0x") {
      const auto [end, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), bit, 16);
      if (ec != std::errc() || end != name.data() + name.size()) bit = 0;
    }
    if (bit == 0) {
      error = "unknown rule flag " + Quoted(name);
      return false;
    }
    out |= bit;
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  return true;
}

// These are the values that would otherwise be written bare: empty text and text holding blanks,
// control characters, '"', '\\', '#' or '='.
bool NeedsQuotes(std::string_view v) {
  if (v.empty()) return true;
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || c == '"' || c == '\\' || c == '#' || c == '=') return true;
  }
  return false;
}

// A backslash goes before '"' and '\\', matching ParseRuleLine, which takes the character after a
// backslash literally; a"b is written as "a\"b".
std::string QuoteIfNeeded(std::string_view v) {
  if (!NeedsQuotes(v)) return std::string(v);
  std::string q = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  q.push_back('"');
  return q;
}

// Each kind checks its value before writing, so a rejected value leaves that field's bytes
// untouched and only `error` is set.
bool SetField(RuleRecord& r, const RuleField& f, const std::string& value, std::string& error) {
  unsigned char* p = At(r, f);
  std::int64_t n = 0;
  switch (f.kind) {
    case Kind::Text: {
      std::string text;
      if (!Utf8ToCp1252(value, text)) {
        error = "field " + Quoted(f.name) + " is not UTF-8 or holds a character outside Windows-1252";
        return false;
      }
      // The limit counts Windows-1252 bytes after conversion, so one accented letter counts once
      // even though its UTF-8 form has two bytes.
      if (text.size() > f.capacity) {
        error = "field " + Quoted(f.name) + " holds at most " + std::to_string(f.capacity) + " characters";
        return false;
      }
      p[0] = static_cast<unsigned char>(text.size());
      // The full capacity is cleared before the copy, so no characters of an earlier value remain
      // after a shorter one.
      std::memset(p + 1, 0, f.capacity);
      if (!text.empty()) std::memcpy(p + 1, text.data(), text.size());
      return true;
    }
    case Kind::BankCode:
      // A 9-digit code would come out of the bank code text routine as dollar signs.
      if (!ParseUnsigned(value, 99999999, n) || (n != 0 && n < 10000000)) {
        error = Quoted(f.name) + " " + value +
                " is neither 0 nor an 8-digit bank code from 10000000 to 99999999";
        return false;
      }
      PutLe(p, static_cast<std::uint64_t>(n), 4);
      return true;
    case Kind::Int64:
      if (!ParseInt(value, n)) {
        error = Quoted(f.name) + " " + value + " is not a whole number";
        return false;
      }
      // A negative number is stored through its two's complement bit pattern; FieldText's signed
      // cast of the eight bytes gives it back.
      PutLe(p, static_cast<std::uint64_t>(n), 8);
      return true;
    case Kind::Byte:
      if (!ParseUnsigned(value, 255, n)) {
        error = Quoted(f.name) + " " + value + " is not a number from 0 to 255";
        return false;
      }
      p[0] = static_cast<unsigned char>(n);
      return true;
    case Kind::U16:
      if (!ParseUnsigned(value, 65535, n)) {
        error = Quoted(f.name) + " " + value + " is not a number from 0 to 65535";
        return false;
      }
      PutLe(p, static_cast<std::uint64_t>(n), 2);
      return true;
    case Kind::Flags: {
      std::uint64_t bits = 0;
      if (!ParseFlags(value, bits, error)) return false;
      PutLe(p, bits, 8);
      return true;
    }
  }
  return false;
}

// The field's value as the line writes it; "" for the default (zero or empty).
std::string FieldText(const RuleRecord& r, const RuleField& f) {
  const unsigned char* p = At(r, f);
  switch (f.kind) {
    case Kind::Text: {
      // A length byte above the capacity is read as the capacity, so the read never leaves the
      // field.
      const std::size_t n = p[0] <= f.capacity ? p[0] : f.capacity;
      if (n == 0) return {};
      return QuoteIfNeeded(Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p + 1), n)));
    }
    case Kind::BankCode: {
      // The four bytes are read back as a signed 32-bit bank code.
      const auto v = static_cast<std::int32_t>(GetLe(p, 4));
      return v == 0 ? std::string() : std::to_string(v);
    }
    case Kind::Int64: {
      const auto v = static_cast<std::int64_t>(GetLe(p, 8));
      return v == 0 ? std::string() : std::to_string(v);
    }
    case Kind::Byte:
      return p[0] == 0 ? std::string() : std::to_string(p[0]);
    case Kind::U16: {
      const auto v = GetLe(p, 2);
      return v == 0 ? std::string() : std::to_string(v);
    }
    case Kind::Flags: {
      std::string out;
      // The set bits come back as names joined by '|', the form ParseFlags reads.
      for (const std::string& name : BitNames(GetLe(p, 8), kRuleFlagNames)) {
        if (!out.empty()) out.push_back('|');
        out += name;
      }
      return out;
    }
  }
  return {};
}

}  // namespace

bool ParseRuleLine(std::string_view line, RuleRecord& out, std::string& error) {
  // Fields the line does not mention keep the values NewRuleRecord gives them.
  out = NewRuleRecord();
  // One flag per table entry catches a field named twice in one line.
  bool seen[std::size(kRuleFields)] = {};
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skipBlanks();
  while (i < line.size()) {
    const std::size_t eq = line.find('=', i);
    const std::size_t blank = line.find_first_of(" \t", i);
    // The name runs up to '='; a blank before any '=' means the token has no value part, e.g. "min
    // 3".
    if (eq == std::string_view::npos || (blank != std::string_view::npos && blank < eq)) {
      error = "field '" + std::string(line.substr(i, blank == std::string_view::npos ? std::string_view::npos : blank - i)) +
              "' is not of the form name=value";
      return false;
    }
    const std::string_view name = line.substr(i, eq - i);
    i = eq + 1;
    std::string value;
    // Inside quotes a backslash takes the next character literally; a backslash as the last
    // character leaves the quote unclosed.
    if (i < line.size() && line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          value.push_back(line[i++]);
          continue;
        }
        value.push_back(c);
      }
      if (!closed) {
        error = "field " + Quoted(name) + ": quote not closed";
        return false;
      }
      // The closing quote must end the token, so "x"y is refused instead of being joined.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        error = "field " + Quoted(name) + ": text after the closing quote";
        return false;
      }
    } else {
      // An unquoted value runs to the next blank and may be empty ("min="), which text fields
      // accept and numeric fields reject.
      const std::size_t end = line.find_first_of(" \t", i);
      value = std::string(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
      i = end == std::string_view::npos ? line.size() : end;
    }
    std::size_t k = 0;
    while (k < std::size(kRuleFields) && name != kRuleFields[k].name) ++k;
    if (k == std::size(kRuleFields)) {
      error = "unknown field " + Quoted(name);
      return false;
    }
    if (seen[k]) {
      error = "field " + Quoted(name) + " given twice";
      return false;
    }
    seen[k] = true;
    // A failing field stops the parse with `out` holding the fields already set.
    if (!SetField(out, kRuleFields[k], value, error)) return false;
    skipBlanks();
  }
  return true;
}

std::string FormatRuleLine(const RuleRecord& rule) {
  std::string line;
  for (const RuleField& f : kRuleFields) {
    const std::string value = FieldText(rule, f);
    if (value.empty()) continue;
    if (!line.empty()) line.push_back(' ');
    line += f.name;
    line.push_back('=');
    line += value;
  }
  // A record with every field at its default still gets a non-empty line, "bank=0", which
  // ParseRuleLine accepts.
  return line.empty() ? std::string("bank=0") : line;
}

}  // namespace tessaro::mkdata
