/*
 * Tests the rows of the country list dialog, both with all IBAN countries and with SEPA countries
 * only, and the pixel widths of its columns. A row holds the country name, the code, the IBAN
 * length text and a sample IBAN in groups of four. Rows follow the table slots from slot 1 onward.
 */
#include "forms/country_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "bankdir/lookups.hpp"
#include "forms/forms_test_support.hpp"

namespace tessaro {
namespace {

TEST(CountryListForm, RowsOfBothModesInTableOrder) {
  CountryTable table{};
  LoadCountryTable(testing::SampleData(), table);
  const std::vector<CountryRow> all = CountryListRows(table, kIbanCountries);
  const std::vector<CountryRow> sepa = CountryListRows(table, kSepaCountries);
  ASSERT_EQ(static_cast<int>(all.size()), table.UsedCount());

  const CountryRow germany{"Deutschland", "DE", "22 Zeichen", "DE89 3704 0044 0532 0130 00"};
  const CountryRow turkey{"T\xfcrkei", "TR", "26 Zeichen", "TR33 0006 1005 1978 6457 8413 26"};
  EXPECT_NE(std::find(all.begin(), all.end(), germany), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), turkey), all.end());
  EXPECT_NE(std::find(sepa.begin(), sepa.end(), germany), sepa.end());
  EXPECT_EQ(std::find(sepa.begin(), sepa.end(), turkey), sepa.end());  // Turkey is no SEPA country

  // Both lists follow the table: the SEPA rows are the SEPA members among all rows, in order.
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(all[i].code, table.slot(static_cast<int>(i) + 1).CountryCode.view());
  // Each row's SEPA membership is read from the slot FindCountry gives for its code. Filtering all
  // rows by it must reproduce the SEPA list exactly, order included.
  std::vector<CountryRow> members;
  for (const CountryRow& row : all)
    if (table.slot(FindCountry(table, row.code, false)).SepaMember != 0) members.push_back(row);
  EXPECT_EQ(sepa, members);
  EXPECT_LT(sepa.size(), all.size());
}

TEST(CountryListForm, LengthTwoPlacesWideAndEmptyTable) {
  CountryTable table{};
  // A length below 10 is padded to two places with a leading blank. A non-member leaves the SEPA
  // list empty, and so does an empty table.
  table.slot(1) = MakeCountryEntry("QQ", "Kurzland", 8, false, "QQ123456");
  EXPECT_EQ(CountryListRows(table, kIbanCountries),
            (std::vector<CountryRow>{{"Kurzland", "QQ", " 8 Zeichen", "QQ12 3456"}}));
  EXPECT_TRUE(CountryListRows(table, kSepaCountries).empty());
  EXPECT_TRUE(CountryListRows(CountryTable{}, kIbanCountries).empty());
}

// 599 pixels are split by the column percentages and rounded to the nearest pixel, not truncated,
// as the values noted beside each expectation show.
TEST(CountryListForm, ColumnWidthsRoundToTheNearestPixel) {
  int widths[4];
  for (int i = 0; i < 4; ++i) widths[i] = PercentOfWidth(599, kCountryListColumnPercents[i]);
  EXPECT_EQ(widths[0], 156);  // 155.74
  EXPECT_EQ(widths[1], 36);   // 35.94
  EXPECT_EQ(widths[2], 90);   // 89.85
  EXPECT_EQ(widths[3], 317);  // 317.47
}

}  // namespace
}  // namespace tessaro
