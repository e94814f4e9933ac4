// iban/creditor_id: SEPA creditor identifiers: check digits computed like an IBAN's but
// without the three-character business code, and the prescribed length per country.
#pragma once

#include <string>
#include <string_view>

namespace tessaro {

enum : int { kCiValid = 0, kCiBadCheckDigits = 1, kCiBadLength = 2 };

// Bit set of kCiBadCheckDigits and kCiBadLength; 0 for a valid or empty identifier.
int CiCheck(std::string_view text);
// The correct check digits "02".."98"; empty when the text does not begin with two letters.
std::string CiCheckDigits(std::string_view text);
// False only when the country has a length rule and the length does not fit it.
bool CiLengthOk(std::string_view text);

}  // namespace tessaro
