#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <tuple>

#include "iban/country_table.hpp"
#include "iban/iban.hpp"

namespace tessaro {
namespace {

// Independent remainder: the whole number digit by digit.
int PlainMod97(const std::string& digits) {
  int r = 0;
  for (char c : digits) r = (r * 10 + (c - '0')) % 97;
  return r;
}

TEST(Mod97, PiecewiseRemainderEqualsTheWholeNumbersRemainder) {
  std::mt19937 rng(7);
  for (int len : {1, 2, 8, 9, 10, 11, 17, 18, 19, 30, 44, 70}) {
    for (int k = 0; k < 50; ++k) {
      std::string d;
      for (int i = 0; i < len; ++i) d.push_back(static_cast<char>('0' + rng() % 10));
      EXPECT_EQ(Mod97(d), PlainMod97(d)) << d;
    }
  }
  // A remainder below 10 is carried as one digit and the next piece takes 8 new digits.
  EXPECT_EQ(Mod97("000000097" "12345678" "9"), PlainMod97("000000097123456789"));
  EXPECT_EQ(Mod97("100000000" "00000000"), PlainMod97("10000000000000000"));
  EXPECT_EQ(Mod97(""), 0);
  EXPECT_EQ(Mod97(std::string(80, '9')), PlainMod97(std::string(70, '9')));  // cut at 70 digits
}

TEST(IbanDigits, LettersBecomeTwoDigits) {
  EXPECT_EQ(IbanDigits("DE00"), "131400");
  EXPECT_EQ(IbanDigits("AZ9"), "10359");
  EXPECT_EQ(IbanDigits(std::string(40, 'Z')).size(), 70u);
}

TEST(BuildIban, GermanAndAustrianForms) {
  const CountryContext de;
  const CountryContext at{kHomeAustria};
  EXPECT_EQ(BuildIban(de, "12345678", "1234567890"), "DE87123456781234567890");
  EXPECT_EQ(BuildIban(de, "12345678", "123456"), "DE40123456780000123456");
  EXPECT_EQ(BuildIban(at, "12345", "12345678901"), "AT151234512345678901");
  EXPECT_EQ(BuildIban(de, "10070000", " 12 "), BuildIban(de, "10070000", "0000000012"));
  // At most 8 characters of the bank code are used, before trimming.
  EXPECT_EQ(BuildIban(de, " 10070000", "12").substr(4, 8), "01007000");
  // The German account part is always 10 digits; non-digits in the account become zeros.
  EXPECT_EQ(BuildIban(de, "12345678", "12x456").substr(12), "0000120456");
  EXPECT_EQ(BuildIban(de, "12345678", "123456789012").substr(12), "1234567890");
  // Only blanks are replaced in the bank code and the Austrian parts; other characters pass and
  // the check digits are those of the text as built.
  for (const auto& [ctx, bank, acct] : {std::tuple{de, "1234 67A", "1"}, std::tuple{at, "1 3x", "12 45"}}) {
    const std::string iban = BuildIban(ctx, bank, acct);
    EXPECT_EQ(iban.substr(2, 2), IbanCheckDigits(iban.substr(0, 2) + "00" + iban.substr(4))) << iban;
  }
  EXPECT_EQ(BuildIban(de, "1234 67A", "1").substr(4, 8), "1234067A");
  EXPECT_EQ(BuildIban(at, "1 3x", "12 45").substr(4), "0103x00000012045");
}

TEST(BuildIban, ChecksItsOwnResultForRandomInputs) {
  std::mt19937 rng(11);
  const CountryContext de;
  for (int i = 0; i < 500; ++i) {
    const std::string bank = std::to_string(10000000 + rng() % 90000000);
    const std::string acct = std::to_string(rng() % 1000000000);
    const std::string iban = BuildIban(de, bank, acct);
    ASSERT_EQ(iban.size(), 22u);
    // Independent check: BBAN + "DE" + check digits, remainder 1.
    const std::string rearranged = iban.substr(4) + "1314" + iban.substr(2, 2);
    EXPECT_EQ(PlainMod97(rearranged), 1) << iban;
    EXPECT_TRUE(IbanCheck(iban));
  }
}

TEST(IbanCheck, Cases) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"DE87123456781234567890", true},
      {"de87 1234 5678 1234 5678 90", true},
      {"DE87123456781234567891", false},
      {"AT611904300234573201", true},
      {"GB29NWBK60161331926819", true},
      {"NO9386011117947", true},
      {"DE87 1234 5678 1234 5678 90 ", true},
      {"12DE123456781234567890", false},   // must begin with two letters
      {"DE87-1234-5678-1234-5678-90", false},  // other characters are rejected
      {"", false},
      {"DE8712345678", false},  // long enough: the remainder decides (not 1)
  };
  for (const Case& c : cases) EXPECT_EQ(IbanCheck(c.text), c.valid) << c.text;

  // Exactly 11 characters are never valid, whatever the digits; from 12 on the remainder
  // decides. Find 11- and 12-character texts whose remainder is 1 by brute force.
  for (int len : {11, 12}) {
    bool found = false;
    for (int cd = 0; cd < 100 && !found; ++cd) {
      std::string t = "DE" + std::string{static_cast<char>('0' + cd / 10), static_cast<char>('0' + cd % 10)} +
                      std::string(static_cast<std::size_t>(len - 4), '1');
      if (PlainMod97(t.substr(4) + "1314" + t.substr(2, 2)) == 1) {
        found = true;
        EXPECT_EQ(IbanCheck(t), len == 12) << t;
      }
    }
    EXPECT_TRUE(found);
  }
}

TEST(IbanCheckDigits, IndependentOfTheCheckDigitPlaces) {
  EXPECT_EQ(IbanCheckDigits("DE87123456781234567890"), "87");
  EXPECT_EQ(IbanCheckDigits("DE00123456781234567890"), "87");
  // Lower-case letters are removed, not raised: the places shift.
  EXPECT_EQ(IbanCheckDigits("DExx123456781234567890"), IbanCheckDigits("DE123456781234567890"));
  EXPECT_EQ(IbanCheckDigits("de87123456781234567890"), "");
  EXPECT_EQ(IbanCheckDigits("D"), "");
  EXPECT_EQ(IbanCheckDigits("1E87"), "");
  EXPECT_EQ(IbanCheckDigits("AT00 1904 3002 3457 3201"), "61");
  EXPECT_EQ(IbanCheckDigits("GB00NWBK60161331926819"), "29");
  const std::string r = IbanCheckDigits("XX");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_GE(r, "02");
  EXPECT_LE(r, "98");
}

TEST(CountryTable, FindCountryBySlotNumber) {
  CountryTable t;
  t.slot(1) = MakeCountryEntry("AL", "Albanien", 28, false, "AL47212110090000000235698741");
  t.slot(2) = MakeCountryEntry("DE", "Deutschland", 22, true, "DE89370400440532013000");
  t.slot(3) = MakeCountryEntry("GB", "Vereinigtes K\xF6nigreich", 22, true, "GB29NWBK60161331926819");
  EXPECT_EQ(t.UsedCount(), 3);
  EXPECT_EQ(FindCountry(t, "de", false), 2);
  EXPECT_EQ(FindCountry(t, "AL", false), 1);
  EXPECT_EQ(FindCountry(t, "AL", true), -1);
  EXPECT_EQ(FindCountry(t, "GB", true), 3);
  EXPECT_EQ(FindCountry(t, "XX", false), -1);
  EXPECT_EQ(FindCountry(t, "", false), -1);
  EXPECT_EQ(t.slot(2).IbanExample.str(), "DE89370400440532013000");
  EXPECT_EQ(t.slot(2).IbanLength, 22);
}

// Groups of four, as an IBAN is printed: every fourth character followed by a blank.
std::string InGroupsOfFour(const std::string& iban) {
  std::string out;
  for (std::size_t i = 0; i < iban.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += ' ';
    out += iban[i];
  }
  return out;
}

TEST(IbanCheck, FortyCharacterLimitCountsAfterTheBlanksAreRemoved) {
  // A Russian IBAN has 33 characters; in groups of four it is printed with 41.
  const std::string bban = "04452522540817810538091310419";
  const std::string digits = IbanCheckDigits("RU00" + bban);
  ASSERT_EQ(digits.size(), 2u);
  const std::string iban = "RU" + digits + bban;
  ASSERT_EQ(iban.size(), 33u);
  const std::string printed = InGroupsOfFour(iban);
  ASSERT_EQ(printed.size(), 41u);

  EXPECT_TRUE(IbanCheck(iban));
  EXPECT_TRUE(IbanCheck(printed));
  EXPECT_EQ(IbanCheckDigits(printed), digits);
  // The last digit still counts: changing it makes the printed form invalid.
  std::string wrongLast = printed;
  wrongLast.back() = wrongLast.back() == '9' ? '0' : '9';
  EXPECT_FALSE(IbanCheck(wrongLast));

  // Without blanks the limit still holds: characters after the 40th are not read.
  const std::string forty = "RU00" + std::string(36, '1');
  const std::string fortyDigits = IbanCheckDigits(forty);
  EXPECT_EQ(IbanCheckDigits(forty + "2345"), fortyDigits);
  EXPECT_EQ(IbanCheckDigits(InGroupsOfFour(forty) + "  "), fortyDigits);
  const std::string valid40 = "RU" + fortyDigits + std::string(36, '1');
  EXPECT_TRUE(IbanCheck(valid40));
  EXPECT_TRUE(IbanCheck(valid40 + "7"));
}

}  // namespace
}  // namespace tessaro
