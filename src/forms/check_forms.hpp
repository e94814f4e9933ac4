// forms/check_forms: the decisions of the IBAN check and the creditor identifier (CI) check
// dialogs: which one message a check gives, with its parameters, and whether the text is in
// order. After every message the focus goes back into the field; the check never changes it.
//
// The fields accept an IBAN or a CI pasted in its printed form (groups of four separated by
// blanks; an IBAN then takes up to 42 characters): the blanks are removed before the check.
#pragma once

#include <string>
#include <string_view>

#include "forms/form_outcome.hpp"
#include "iban/country_table.hpp"

namespace tessaro {

inline constexpr int kCheckFieldTag = 111;
inline constexpr int kIbanCheckHelpContext = 500004;
inline constexpr int kCiCheckHelpContext = 500005;
// The most characters the fields take: an IBAN of 34 characters printed in groups of four.
inline constexpr std::size_t kCheckFieldMaxLength = 42;

enum CheckFormMessage : int {
  kIbanMsgCountryUnknown = 16,   // 1: the two characters
  kIbanMsgWrongLength = 17,      // 1: code-name of the country, 2: its IBAN length
  kIbanMsgNoCheckDigits = 18,    // places 3 and 4 are not two digits
  kIbanMsgValid = 19,
  kIbanMsgWrongCheckDigits = 20, // 1: the right check digits
  kCiMsgNoCheckDigits = 21,      // places 3 and 4 are not two digits
  kCiMsgValid = 22,
  kCiMsgWrongCheckDigits = 23,   // 1: the right check digits
  kCiMsgCountryNotSepa = 24,     // 1: the two characters
  kCiMsgGermanNot18 = 25,        // 1: "DE-" and the name, 2: "18"
  kCiMsgWrongLength = 102,       // 1: the two characters
};

// The text a check reads from its field: trimmed, blanks removed, letters in upper case (as the
// field's character rule forces them), at most 50 characters.
std::string CheckFieldEntry(std::string_view text);

// Exactly one message each; the check is in order (not refused) only for a valid IBAN (19)
// or CI (22). A country table that failed to load is all zero: every text then gets 16 or 24.
FieldOutcome CheckIbanField(const CountryTable& countries, std::string_view fieldText);
FieldOutcome CheckCiField(const CountryTable& countries, std::string_view fieldText);

}  // namespace tessaro
