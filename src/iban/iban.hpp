// iban/iban: modulus 97-10 check digits of ISO 13616 and the formation of German and
// Austrian IBANs.
#pragma once

#include <string>
#include <string_view>

#include "support/home_country.hpp"

namespace tessaro {

// Remainder modulo 97 of the number a digit text of up to 70 digits spells.
int Mod97(std::string_view digits);
// Letters A..Z become two digits (10..35), digits stay; cut at 70 digits.
std::string IbanDigits(std::string_view text);
// True when the check digits of the IBAN (blanks removed, then the first 40 characters; letters
// raised) are right. Texts of 11 characters or fewer are never valid.
bool IbanCheck(std::string_view iban);
// The two check digits "02".."98" for a text of country code, two places and BBAN; empty when
// it does not begin with two letters A..Z. Like IbanCheck, it reads the first 40 characters
// that are not blanks.
std::string IbanCheckDigits(std::string_view text);
// German (22 characters) or Austrian (20 characters, home country Austria) IBAN.
std::string BuildIban(const CountryContext& ctx, std::string_view bankCode, std::string_view account);

}  // namespace tessaro
