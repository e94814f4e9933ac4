// support/digits: the fixed-width digit forms of account numbers and bank codes.
#pragma once

#include <string>
#include <string_view>

#include "support/home_country.hpp"

namespace tessaro {

// First 10 characters, trimmed, aligned right in 10 places, every non-digit made "0".
std::string AccountTo10(std::string_view s);
// The same with 11 places (Austrian accounts).
std::string AccountTo11(std::string_view s);
// Trimmed, then leading characters dropped while the first is not a digit 1 to 9.
std::string CutLeadingZeros(std::string_view s);
// As CutLeadingZeros; a result of 3 or 4 characters is padded with zeros to 5.
std::string CutLeadingZerosPad5(std::string_view s);

// What a German bank code or account entry can mean. Such an entry is never cut or filled into
// another valid-looking one: an entry that cannot be meant is refused as it stands.
// True when the trimmed entry can be a German bank code: at most 8 characters, all digits (an
// empty entry is merely unknown).
bool IsBankCodeEntry(std::string_view entry);
// The 10-digit form of a German account entry: trimmed, leading zeros beyond 10 places dropped,
// aligned right with zeros. False, `out` untouched, when the trimmed entry holds a non-digit or
// more than 10 digits after its leading zeros.
bool AccountEntryTo10(std::string_view entry, std::string& out);

// Germany: 8 digits grouped 3-3-2 with blanks; Austria: the text unchanged.
std::string FormatBankCode(const CountryContext& ctx, std::string_view s);

}  // namespace tessaro
