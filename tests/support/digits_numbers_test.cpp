/*
 * Tests the account-number, bank-code and number helpers. Padding helpers always return a fixed
 * width, while the entry checks refuse anything they can't read exactly. The home country is taken
 * from a bank code's value and then decides bank-code formatting, the country name and which
 * profiles exist. Number parsing gives 0 for any non-integer, and formatting fills a field that is
 * too narrow with '$'.
 */
#include <gtest/gtest.h>

#include "support/digits.hpp"
#include "support/fields.hpp"
#include "support/home_country.hpp"
#include "support/numbers.hpp"

namespace tessaro {
namespace {

TEST(AccountTo10, AlwaysTenDigits) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only the first ten characters count. Eleven digits lose the last one, and three leading blanks
  // leave seven digits. A non-digit between digits becomes 0, while trailing blanks and a leading
  // sign add nothing.
  const Case cases[] = {
      {"1 2", "0000000102"},        {"", "0000000000"},         {"12345678901", "1234567890"},
      {" 123", "0000000123"},       {"12a4", "0000001204"},      {"\t99 ", "0000000099"},
      {"-5", "0000000005"},         {"\xE4" "1", "0000000001"},  {"   12345678901", "0001234567"},
  };
  for (const Case& c : cases) EXPECT_EQ(AccountTo10(c.in), c.out) << c.in;
  EXPECT_EQ(AccountTo11("12345"), "00000012345");
  EXPECT_EQ(AccountTo11("123456789012"), "12345678901");
}

// An entry is read as the account it can only mean, or refused; never cut or filled.
TEST(AccountEntryTo10, ReadsWhatCanBeMeantAndRefusesTheRest) {
  const struct {
    const char* in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {"", "0000000000"},          {" \t42\r\n", "0000000042"}, {"1234567890", "1234567890"},
      {"00123456600", "0123456600"}, {"000000000000000", "0000000000"}, {"12345678970", nullptr},
      {"0123456600x", nullptr},    {"-123456600", nullptr},      {"1 2", nullptr},
      {"\xE4", nullptr},
  };
  for (const auto& c : cases) {
    // The output is written only when the entry is accepted.
    std::string out = "untouched";
    EXPECT_EQ(AccountEntryTo10(c.in, out), c.out != nullptr) << c.in;
    EXPECT_EQ(out, c.out != nullptr ? c.out : "untouched") << c.in;
  }
  // A bank-code entry may be empty or hold up to eight digits with blanks around them.
  for (const char* code : {"", " 10070000 ", "1007000", "00000000"}) EXPECT_TRUE(IsBankCodeEntry(code)) << code;
  for (const char* code : {"100700001", "1007000099", "10070000x", "1007 000", "-1007000"})
    EXPECT_FALSE(IsBankCodeEntry(code)) << code;
}

TEST(CutLeadingZeros, DropsZerosAndNonDigitsInFront) {
  EXPECT_EQ(CutLeadingZeros("000"), "");
  // Leading blanks, zeros and the non-digit x are all dropped, and so is the trailing blank,
  // leaving "120".
  EXPECT_EQ(CutLeadingZeros(" 0x0120 "), "120");
  EXPECT_EQ(CutLeadingZeros("10070000"), "10070000");
  // A four- or five-character input comes back five characters wide. A shorter one just loses its
  // leading zeros.
  EXPECT_EQ(CutLeadingZerosPad5("0123"), "00123");
  EXPECT_EQ(CutLeadingZerosPad5("012"), "12");
  EXPECT_EQ(CutLeadingZerosPad5("00123"), "00123");
  EXPECT_EQ(CutLeadingZerosPad5("12"), "12");
  EXPECT_EQ(CutLeadingZerosPad5("12345"), "12345");
  EXPECT_EQ(CutLeadingZeros(std::string(40, '0') + "7"), "");  // only 35 characters are looked at
}

TEST(FormatBankCode, GroupsGermanCodesOnly) {
  CountryContext de;
  CountryContext at{kHomeAustria};
  // German codes are padded to eight digits and grouped 3-3-2, so " 1234" becomes "000 012 34".
  // Austrian codes are returned unchanged.
  EXPECT_EQ(FormatBankCode(de, "10070000"), "100 700 00");
  EXPECT_EQ(FormatBankCode(de, " 1234"), "000 012 34");
  EXPECT_EQ(FormatBankCode(at, "12345"), "12345");
}

TEST(HomeCountry, SelectedByTheBankCodeValue) {
  struct Case {
    const char* code;
    std::uint8_t home;
  };
  // A code whose value lies between 1 and 99999 selects Austria, leading zeros included. Zero,
  // empty text, non-digits and values from 100000 up select Germany.
  const Case cases[] = {{"12345", kHomeAustria},  {"1", kHomeAustria},      {"99999", kHomeAustria},
                        {"100000", kHomeGermany}, {"10070000", kHomeGermany}, {"ABCDE", kHomeGermany},
                        {"0", kHomeGermany},      {"", kHomeGermany},       {"000012345", kHomeAustria}};
  for (const Case& c : cases) {
    CountryContext ctx{static_cast<std::uint8_t>(1 - c.home)};
    SetHomeCountryByBankCode(ctx, c.code);
    EXPECT_EQ(ctx.homeCountry, c.home) << c.code;
  }
  // The Austrian name is returned in CP1252 bytes, not UTF-8.
  EXPECT_EQ(HomeCountryName(CountryContext{kHomeAustria}), "\xD6sterreich");
  EXPECT_EQ(HomeCountryName(CountryContext{}), "Deutschland");
  // Profile 3 exists for the default country, and profile 4 only for Austria.
  EXPECT_TRUE(CountryProfile(CountryContext{}, 3));
  EXPECT_FALSE(CountryProfile(CountryContext{}, 4));
  EXPECT_TRUE(CountryProfile(CountryContext{kHomeAustria}, 4));
}

TEST(StrToNum, ZeroForAnythingButAnInteger) {
  EXPECT_EQ(StrToNum("42"), 42);
  // Surrounding blanks, a sign and leading zeros are all accepted.
  EXPECT_EQ(StrToNum(" -17 "), -17);
  EXPECT_EQ(StrToNum("+8"), 8);
  EXPECT_EQ(StrToNum("0000123456"), 123456);
  EXPECT_EQ(StrToNum("12a"), 0);
  EXPECT_EQ(StrToNum(""), 0);
  EXPECT_EQ(StrToNum("-"), 0);
  EXPECT_EQ(StrToNum("1 2"), 0);
  EXPECT_EQ(StrToNum("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToNum("9223372036854775808"), 0);  // overflow is not an integer
}

TEST(NumToStr, WidthGroupingAndOverflow) {
  struct Case {
    int width, decimals, grouping;
    std::int64_t x;
    const char* out;
  };
  // Decimals are appended as zeros to the whole number, with a comma before them, so 5 with two
  // decimals gives "5,00". Grouping puts a dot between thousands. If 1234567890 is grouped, it
  // needs 13 characters, more than the 10 available, so the field is filled with '$'.
  const Case cases[] = {
      {5, 0, 0, 42, "   42"},         {2, 0, 0, 123, "$$"},           {10, 0, 1, 1234567, " 1.234.567"},
      {10, 0, 1, 1234567890, "$$$$$$$$$$"}, {10, 0, 1, 999, "       999"}, {10, 0, 1, 1000, "     1.000"},
      {10, 0, 1, -1234, "    -1.234"}, {8, 2, 0, 5, "    5,00"},      {10, 2, 1, 1234, "  1.234,00"},
      {2, 0, 0, 1, " 1"},             {30, 0, 1, 1000000, "                     1.000.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumToStr(c.width, c.decimals, c.grouping, c.x), c.out) << c.x;
}

TEST(FlagsSet, TestsBothHalves) {
  EXPECT_TRUE(FlagsSet(0x5, 0x1, 0x7, 0x3));
  EXPECT_FALSE(FlagsSet(0x5, 0x4, 0x7, 0x3));
  // All-zero arguments count as set.
  EXPECT_TRUE(FlagsSet(0, 0, 0, 0));
}

}  // namespace
}  // namespace tessaro
