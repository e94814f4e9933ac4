#include "support/fields.hpp"

#include <cstring>

#include "support/text.hpp"

namespace tessaro {

FieldSyntax ParseFieldFormat(std::string_view format) {
  FieldSyntax syntax;
  syntax.hasSeparator = !format.empty();
  if (syntax.hasSeparator) syntax.separator = format[0] == kTabSetting ? '\t' : format[0];
  syntax.hasQualifier = format.size() >= 2 && format[1] != kNoQualifierSetting;
  if (syntax.hasQualifier) syntax.qualifier = format[1];
  return syntax;
}

void CutNextField(const FieldSyntax& syntax, std::string_view& rest, bool rawFields, std::string& field) {
  // 1. Walk to the first separator outside qualified text: from one qualifier to the next the
  // separator does not count. A separator that is also the qualifier is always a qualifier.
  const char* text = rest.data();
  const std::size_t size = rest.size();
  auto find = [&](char c, std::size_t from, std::size_t to) {
    if (from >= to) return to;
    const void* hit = std::memchr(text + from, c, to - from);
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text) : to;
  };
  const bool separates =
      syntax.hasSeparator && !(syntax.hasQualifier && syntax.separator == syntax.qualifier);
  bool qualifierSeen = false;
  std::size_t stop = 0;
  for (std::size_t from = 0;;) {
    const std::size_t separator = separates ? find(syntax.separator, from, size) : size;
    const std::size_t opening = syntax.hasQualifier ? find(syntax.qualifier, from, separator) : separator;
    if (opening == separator) {
      stop = separator;
      break;
    }
    qualifierSeen = true;
    const std::size_t closing = find(syntax.qualifier, opening + 1, size);
    if (closing == size) {
      stop = size;  // qualified text up to the end of the line
      break;
    }
    from = closing + 1;
  }
  const std::string_view whole = rest.substr(0, stop);
  // 4. Remove the field and the separator that ended it.
  rest.remove_prefix(stop < rest.size() ? stop + 1 : stop);

  // 2. Strip the enclosing qualifiers of a qualified field: the one that opens it (after
  // leading white space) and the next one.
  std::size_t opening = std::string_view::npos;
  if (syntax.hasQualifier && qualifierSeen) {
    std::size_t first = 0;
    while (first < whole.size() && IsWhiteSpace(whole[first])) ++first;
    if (first < whole.size() && whole[first] == syntax.qualifier) opening = first;
  }
  if (opening == std::string_view::npos) {
    field.assign(whole);
  } else {
    const std::size_t closing = whole.find(syntax.qualifier, opening + 1);
    field.assign(whole.substr(0, opening));
    if (closing == std::string_view::npos) {
      field.append(whole.substr(opening + 1));
    } else {
      field.append(whole.substr(opening + 1, closing - opening - 1));
      field.append(whole.substr(closing + 1));
    }
  }

  // 3. Trimmed unless a conversion run wants the raw field.
  if (!rawFields) {
    const std::string_view trimmed = TrimView(field);
    const std::size_t from = static_cast<std::size_t>(trimmed.data() - field.data());
    field.resize(from + trimmed.size());
    field.erase(0, from);
  }
}

std::string NextField(std::string_view format, std::string& line, bool rawFields) {
  std::string_view rest = line;
  std::string field;
  CutNextField(ParseFieldFormat(format), rest, rawFields, field);
  line.erase(0, line.size() - rest.size());
  return field;
}

bool FlagsSet(std::uint32_t maskLo, std::uint32_t maskHi, std::uint32_t flagsLo, std::uint32_t flagsHi) {
  return (flagsLo & maskLo) == maskLo && (flagsHi & maskHi) == maskHi;
}

}  // namespace tessaro
