#include "convert/spreadsheet_damage.hpp"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(SpreadsheetDamage, FieldPatterns) {
  struct Case {
    const char* field;
    bool scientific;
    bool decimalTail;
    bool overlongAccount;
  };
  const Case cases[] = {
      {"1,23457E+09", true, false, false},
      {"1.2E+9", true, false, false},
      {" 3,7E+07 ", true, false, false},
      {"12E5", true, false, false},
      {"1e-3", true, false, false},
      {"1234567890,00", false, true, false},
      {"37040044.0", false, true, false},
      {"532013000 ", false, false, false},
      {"12345678901", false, false, true},
      {" 000000001234567 ", false, false, true},
      {"1234567890", false, false, false},  // ten digits are an account
      {"1234,50", false, false, false},     // not an integer saved with a tail
      {"370.400.44", false, false, false},  // grouped, not a decimal
      {"1234.", false, false, false},
      {",00", false, false, false},
      {"E+09", false, false, false},
      {"1,2E+", false, false, false},
      {"1,2E+9x", false, false, false},
      {"DE89370400440532013000", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksScientific(c.field), c.scientific) << c.field;
    EXPECT_EQ(HasDecimalTail(c.field), c.decimalTail) << c.field;
    EXPECT_EQ(IsOverlongAccount(c.field), c.overlongAccount) << c.field;
  }
}

TEST(SpreadsheetDamage, ReportCountsEachLineOnceAndKeepsTheFirstFive) {
  DamageReport r;
  r.Inspect(1, "37040044", "532013000");          // sound
  r.Inspect(2, "3,704E+07", "5,32E+08");          // both fields: counted once
  r.Inspect(3, "37040044,00", "12345678901");     // two kinds on one line
  r.Inspect(4, "12345678901", "1");               // a long bank code is not a long account
  for (std::uint64_t line = 10; line < 16; ++line) r.Inspect(line, "37040044", "1.5E+10");
  EXPECT_TRUE(r.any());
  const DamageTally& sci = r.of(SpreadsheetDamage::kScientificNotation);
  EXPECT_EQ(sci.count, 7u);
  EXPECT_EQ(sci.firstLines, (std::vector<std::uint64_t>{2, 10, 11, 12, 13}));
  EXPECT_EQ(r.of(SpreadsheetDamage::kDecimalTail).count, 1u);
  EXPECT_EQ(r.of(SpreadsheetDamage::kDecimalTail).firstLines, (std::vector<std::uint64_t>{3}));
  EXPECT_EQ(r.of(SpreadsheetDamage::kLongAccount).firstLines, (std::vector<std::uint64_t>{3}));

  // Parts of one run appended in order give the same report as one pass.
  DamageReport first;
  DamageReport second;
  first.Inspect(2, "1E+1", "1");
  for (std::uint64_t line = 5; line < 12; ++line) second.Inspect(line, "1E+1", "1");
  first.Append(second);
  EXPECT_EQ(first.of(SpreadsheetDamage::kScientificNotation).count, 8u);
  EXPECT_EQ(first.of(SpreadsheetDamage::kScientificNotation).firstLines, (std::vector<std::uint64_t>{2, 5, 6, 7, 8}));
  EXPECT_FALSE(DamageReport{}.any());
}

}  // namespace
}  // namespace tessaro
