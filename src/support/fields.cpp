#include "support/fields.hpp"

#include "support/text.hpp"

namespace tessaro {

std::string NextField(std::string_view format, std::string& line, bool rawFields) {
  const bool hasSeparator = !format.empty();
  const char separator = hasSeparator && format[0] == kTabSetting ? '\t' : (hasSeparator ? format[0] : '\0');
  const bool hasQualifier = format.size() >= 2 && format[1] != kNoQualifierSetting;
  const char qualifier = hasQualifier ? format[1] : '\0';

  // 1. Walk to the first separator outside qualified text.
  bool inside = false;
  bool qualifierSeen = false;
  std::size_t stop = 0;
  for (; stop < line.size(); ++stop) {
    const char c = line[stop];
    if (hasQualifier && c == qualifier) {
      inside = !inside;
      qualifierSeen = true;
    } else if (!inside && hasSeparator && c == separator) {
      break;
    }
  }

  // 2. Strip the enclosing qualifiers of a qualified field.
  std::string field = line.substr(0, stop);
  if (hasQualifier && qualifierSeen) {
    std::size_t first = 0;
    while (first < field.size() && IsWhiteSpace(static_cast<unsigned char>(field[first]))) ++first;
    if (first < field.size() && field[first] == qualifier) {
      field.erase(first, 1);
      const std::size_t closing = field.find(qualifier, first);
      if (closing != std::string::npos) field.erase(closing, 1);
    }
  }

  // 4. Remove the field and the separator that ended it.
  line.erase(0, stop < line.size() ? stop + 1 : stop);

  // 3. Trimmed unless a conversion run wants the raw field.
  return rawFields ? field : TrimStr(field);
}

bool FlagsSet(std::uint32_t maskLo, std::uint32_t maskHi, std::uint32_t flagsLo, std::uint32_t flagsHi) {
  return (flagsLo & maskLo) == maskLo && (flagsHi & maskHi) == maskHi;
}

}  // namespace tessaro
