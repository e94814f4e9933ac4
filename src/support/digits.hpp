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
// Germany: 8 digits grouped 3-3-2 with blanks; Austria: the text unchanged.
std::string FormatBankCode(const CountryContext& ctx, std::string_view s);

}  // namespace tessaro
