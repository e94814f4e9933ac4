// forms/country_list: the rows of the country list dialog, for all IBAN countries or for the
// SEPA countries only, with its caption, help context and column widths.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "iban/country_table.hpp"

namespace tessaro {

enum CountryListMode : int { kIbanCountries = 1, kSepaCountries = 2 };

// One row: the country's name and the sub-items code, IBAN length, example (code page 1252).
struct CountryRow {
  std::string name;
  std::string code;
  std::string length;   // two places and " Zeichen": "22 Zeichen", " 8 Zeichen"
  std::string example;  // in groups of four

  bool operator==(const CountryRow&) const = default;
};

// Columns "Name des Landes", "ISO", "IBAN-Länge", "Beispiel einer IBAN" as percentages of the
// list's client width.
inline constexpr std::array<int, 4> kCountryListColumnPercents{26, 6, 15, 53};

// The slots in use in table order (alphabetical by name), in SEPA mode only the SEPA members.
// Any mode but kSepaCountries lists all IBAN countries.
std::vector<CountryRow> CountryListRows(const CountryTable& countries, int mode);
std::string CountryListCaption(int mode);
int CountryListHelpContext(int mode);
// `percent` of `width`, rounded to the nearest whole pixel.
int PercentOfWidth(int width, int percent);

}  // namespace tessaro
