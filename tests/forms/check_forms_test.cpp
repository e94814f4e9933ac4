/*
 * Tests the IBAN and CI field checks against the sample country table. Each check answers with
 * exactly one message and a refused flag. Which message a malformed text gets shows which test
 * runs first, so the case tables also fix the order of the checks. The country table is loaded
 * once and shared by all cases.
 */
#include "forms/check_forms.hpp"

#include <gtest/gtest.h>

#include "bankdir/lookups.hpp"
#include "forms/forms_test_support.hpp"

namespace tessaro {
namespace {

using testing::CheckDigitsOf;
using testing::Messages;

// A static local is initialized once, on first use, so the file is read only for the first case.
const CountryTable& SampleCountries() {
  static const CountryTable table = [] {
    CountryTable t{};
    LoadCountryTable(testing::SampleData(), t);
    return t;
  }();
  return table;
}

struct CheckCase {
  const char* name;
  std::string field;
  Messages messages;  // exactly one in every case: each report ends the check
  bool refused;
};

// The assertion pins the separately computed IBAN to a literal, so a wrong helper cannot make both
// sides agree. A 23-character DE text with wrong check digits gets the length message rather than
// the check-digit one, so length is checked first. Texts that are empty, blank, or a single letter
// are reported as an unknown country, quoting what was read.
TEST(IbanCheckForm, MessageCasesInTheirOrder) {
  const std::string valid = "DE" + CheckDigitsOf("DE", "100700000123456600") + "100700000123456600";
  ASSERT_EQ(valid, "DE27100700000123456600");
  const CheckCase cases[] = {
      {"valid", valid, {{19, {}}}, false},
      {"printed in groups of four", " DE27 1007 0000 0123 4566 00 ", {{19, {}}}, false},
      {"pasted in lower case", "de27 1007 0000 0123 4566 00", {{19, {}}}, false},
      {"wrong check digits", "DE28100700000123456600", {{20, {"27"}}}, true},
      {"one character too many, before the check digits", "DE281007000001234566001",
       {{17, {"DE-Deutschland", "22"}}}, true},
      {"letters in places 3 and 4", "DEAB100700000123456600", {{18, {}}}, true},
      {"unknown country", "XX27100700000123456600", {{16, {"XX"}}}, true},
      {"empty", "", {{16, {""}}}, true},
      {"blanks only", "    ", {{16, {""}}}, true},
      {"one letter", "D", {{16, {"D"}}}, true},
      {"known country, too short", "DE", {{17, {"DE-Deutschland", "22"}}}, true},
      {"long country name", "GB00", {{17, {"GB-Vereinigtes K\xf6nigreich", "22"}}}, true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FieldOutcome out = CheckIbanField(SampleCountries(), c.field);
    EXPECT_EQ(out.messages, c.messages);
    EXPECT_EQ(out.refused, c.refused);
  }
}

// A table with a free slot and a country whose IBAN is too short for check digits: an empty
// text never matches the free slot, and places beyond the text are no digits.
TEST(IbanCheckForm, ShortTablesAndShortTexts) {
  // A default table has no entries, and slot 1 is filled by hand with a 3-place IBAN country. In
  // QQ1, place 4 lies past the text, so places 3 and 4 cannot both be digits.
  CountryTable table{};
  table.slot(1) = MakeCountryEntry("QQ", "Kurzland", 3, true, "QQ1");
  EXPECT_EQ(CheckIbanField(table, "QQ1").messages, (Messages{{18, {}}}));
  EXPECT_EQ(CheckIbanField(table, "").messages, (Messages{{16, {""}}}));
  // The CI check gives its own message for the same fault.
  EXPECT_EQ(CheckCiField(table, "QQ1").messages, (Messages{{21, {}}}));

  const CountryTable empty{};  // a country table that failed to load
  // With no countries loaded even DE is unknown, and the message quotes the two letters read.
  EXPECT_EQ(CheckIbanField(empty, "DE27100700000123456600").messages, (Messages{{16, {"DE"}}}));
  EXPECT_EQ(CheckCiField(empty, "DE98ZZZ09999999999").messages, (Messages{{24, {"DE"}}}));
}

// The BBANs passed to CheckDigitsOf omit ZZZ because places 5 to 7 are skipped. GB has no CI
// length rule, so 8 characters pass. For DE the length is judged before letters in places 3 and 4.
// For NL a wrong length shows only after the check digits are right, with its own message. TR is
// an IBAN country but is still refused here as outside SEPA.
TEST(CiCheckForm, MessageCasesInTheirOrder) {
  // The check digits of a CI leave out places 5 to 7 (the business code).
  const std::string german = "DE" + CheckDigitsOf("DE", "09999999999") + "ZZZ09999999999";
  ASSERT_EQ(german, "DE98ZZZ09999999999");
  const std::string dutch18 = "NL" + CheckDigitsOf("NL", "12345678901") + "ZZZ12345678901";
  const std::string british = "GB" + CheckDigitsOf("GB", "12345") + "ZZZ12345";
  const CheckCase cases[] = {
      {"valid German CI", german, {{22, {}}}, false},
      {"printed in groups of four", "DE98 ZZZ0 9999 9999 99", {{22, {}}}, false},
      {"no length rule for GB", british, {{22, {}}}, false},
      {"wrong check digits", "DE97ZZZ09999999999", {{23, {"98"}}}, true},
      {"German CI of 17 characters", "DE98ZZZ0999999999", {{25, {"DE-Deutschland", "18"}}}, true},
      {"German length before the check digit places", "DEXXZZZ0999999999", {{25, {"DE-Deutschland", "18"}}}, true},
      {"letters in places 3 and 4", "DEXXZZZ09999999999", {{21, {}}}, true},
      {"right check digits, wrong length for NL", dutch18, {{102, {"NL"}}}, true},
      {"IBAN country outside SEPA", "TR98ZZZ09999999999", {{24, {"TR"}}}, true},
      {"unknown country", "XX98ZZZ09999999999", {{24, {"XX"}}}, true},
      {"empty", "", {{24, {""}}}, true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FieldOutcome out = CheckCiField(SampleCountries(), c.field);
    EXPECT_EQ(out.messages, c.messages);
    EXPECT_EQ(out.refused, c.refused);
  }
}

}  // namespace
}  // namespace tessaro
