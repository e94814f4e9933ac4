/*
 * Looks up and builds entries of the fixed 120-slot country table. An entry counts as used when
 * its code is not blank. FindCountry scans the slots by their 1-based number.
 */
#include "iban/country_table.hpp"

#include <cstring>

#include "support/text.hpp"

namespace tessaro {

bool CountryEntry::InUse() const { return !TrimStr(CountryCode.view()).empty(); }

int CountryTable::UsedCount() const {
  int n = 0;
  for (const auto& e : entries)
    if (e.InUse()) ++n;
  return n;
}

CountryEntry MakeCountryEntry(std::string_view code, std::string_view name, int ibanLength, bool sepa,
                              std::string_view example) {
  CountryEntry e;
  // Zeroing the whole entry first leaves every unused character and byte as zero, as free slots
  // are.
  std::memset(&e, 0, sizeof e);
  e.CountryCode.assign(code);
  e.CountryName.assign(name);
  e.IbanLength = static_cast<std::uint8_t>(ibanLength);
  e.SepaMember = sepa ? 1 : 0;
  e.IbanExample.assign(example);
  return e;
}

int FindCountry(const CountryTable& table, std::string_view code, bool sepaOnly) {
  const std::string wanted = UpperStr(Cut(code, 3));
  if (wanted.empty()) return -1;
  for (int n = 1; n <= kCountrySlots; ++n) {
    const CountryEntry& e = table.slot(n);
    // With sepaOnly, non-members are skipped even when their code matches.
    if (sepaOnly && e.SepaMember == 0) continue;
    if (e.CountryCode.view() == wanted) return n;
  }
  return -1;
}

}  // namespace tessaro
