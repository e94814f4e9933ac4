/*
 * Builds the rows, caption and help context of the country list dialog from the country table, and
 * turns the column percentages into pixel widths.
 */
#include "forms/country_list.hpp"

#include <cmath>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

std::vector<CountryRow> CountryListRows(const CountryTable& countries, int mode) {
  std::vector<CountryRow> rows;
  for (int n = 1; n <= kCountrySlots; ++n) {
    const CountryEntry& e = countries.slot(n);
    if (!e.InUse()) continue;
    if (mode == kSepaCountries && e.SepaMember == 0) continue;
    rows.push_back(CountryRow{e.CountryName.str(), e.CountryCode.str(), NumToStr(2, 0, 0, e.IbanLength) + " Zeichen",
                              GroupBy4(e.IbanExample.view())});
  }
  return rows;
}

std::string CountryListCaption(int mode) {
  return mode == kSepaCountries ? "L\xe4nder, die bei SEPA mitmachen" : "L\xe4nder bei denen es eine IBAN gibt";
}

int CountryListHelpContext(int mode) { return mode == kSepaCountries ? 500010 : 500009; }

int PercentOfWidth(int width, int percent) {
  // std::lround rounds halves away from zero: 26 percent of 350 is 91, and 15 percent of 350 is
  // 52.5, which becomes 53.
  return static_cast<int>(std::lround(static_cast<double>(width) * percent / 100.0));
}

}  // namespace tessaro
