// support/fields: cutting delimited fields off the front of a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// Separator setting "T" means TAB; qualifier setting "K" means no text qualifier.
inline constexpr char kTabSetting = 'T';
inline constexpr char kNoQualifierSetting = 'K';

// Cuts the next field off the front of `line` and returns it. `format` holds the separator
// setting and the qualifier setting, one character each. A field that begins (after leading
// white space) with the qualifier loses that qualifier and the next one; any other field is
// kept as it stands. With `rawFields` the field is returned untrimmed (conversion runs carry
// customer data through byte for byte), otherwise trimmed.
std::string NextField(std::string_view format, std::string& line, bool rawFields);

// The separator and qualifier that a format setting stands for, read once for a whole line.
struct FieldSyntax {
  bool hasSeparator = false;
  char separator = '\0';
  bool hasQualifier = false;
  char qualifier = '\0';
};
FieldSyntax ParseFieldFormat(std::string_view format);

// NextField for the conversions' per-line path: cuts the next field off the front of `rest`
// (a view, so nothing is moved) into `field`, reusing its storage.
void CutNextField(const FieldSyntax& syntax, std::string_view& rest, bool rawFields, std::string& field);

// True when every bit of the 64-bit mask (two 32-bit halves) is set in the 64-bit flags.
bool FlagsSet(std::uint32_t maskLo, std::uint32_t maskHi, std::uint32_t flagsLo, std::uint32_t flagsHi);

}  // namespace tessaro
