#include <gtest/gtest.h>

#include "iban/creditor_id.hpp"

namespace tessaro {
namespace {

TEST(CiCheck, CheckDigitsAndLengthBits) {
  struct Case {
    const char* ci;
    int result;
  };
  const Case cases[] = {
      {"DE09ZZZ00000000001", kCiValid},
      {"DE09 ZZZ 00000000001", kCiValid},           // blanks are removed
      {"DE12ZZZ00000000001", kCiBadCheckDigits},
      {"DE09ABC00000000001", kCiValid},             // the business code is not part of the sum
      {"DE09ZZZ0000000001", kCiBadLength},          // leading zeros do not change the digits
      {"", kCiValid},
      {"de09ZZZ00000000001", kCiBadCheckDigits},    // not raised: lower case cannot be computed
  };
  for (const Case& c : cases) EXPECT_EQ(CiCheck(c.ci), c.result) << c.ci;
}

TEST(CiCheck, SeventeenCharacterGermanIdentifier) {
  // Find the right check digits for a 17-character German identifier, then test the bits.
  const std::string body = "ZZZ0000000001";  // business code and 10-digit national part
  const std::string digits = CiCheckDigits("DE00" + body);
  ASSERT_EQ(digits.size(), 2u);
  EXPECT_EQ(CiCheck("DE" + digits + body), kCiBadLength);
  const std::string wrong = digits == "50" ? "51" : "50";
  EXPECT_EQ(CiCheck("DE" + wrong + body), kCiBadLength | kCiBadCheckDigits);
}

TEST(CiCheckDigits, Cases) {
  EXPECT_EQ(CiCheckDigits("DE12ZZZ00000000001"), "09");
  EXPECT_EQ(CiCheckDigits("DE00XYZ00000000001"), "09");
  EXPECT_EQ(CiCheckDigits("de09zzz00000000001"), "");
  EXPECT_EQ(CiCheckDigits("D"), "");
}

TEST(CiLengthOk, CountryRules) {
  struct Case {
    std::string ci;
    bool ok;
  };
  const Case cases[] = {
      {"DE09ZZZ00000000001", true},
      {"DE09ZZZ0000000001", false},
      {"de" + std::string(16, '1'), true},
      {"BE69ZZZ050D000000008", true},   // 11th character D: 20 characters
      {"BE69ZZZ050D000000", false},     // ... 17 is wrong then
      {"BE68ZZZ0123456789", true},      // otherwise 17
      {"BE68ZZZ012", false},            // fewer than 11 characters
      {"GB98ZZZ1", true},               // no rule for GB
      {"AT61ZZZ01234567890", true},
      {"NL" + std::string(17, '1'), true},
  };
  for (const Case& c : cases) EXPECT_EQ(CiLengthOk(c.ci), c.ok) << c.ci;
}

}  // namespace
}  // namespace tessaro
