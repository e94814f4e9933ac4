// iban/country_table: the table of IBAN countries with their German names, IBAN lengths,
// SEPA membership and example IBANs. The entry layout is the stored payload of the reference
// database's country records and is copied unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/layout.hpp"

namespace tessaro {

struct CountryEntry {
  ShortText<2> CountryCode;   // ISO 3166 code in upper case
  ShortText<30> CountryName;  // German name
  std::uint8_t IbanLength;
  std::uint8_t SepaMember;    // non-zero: takes part in SEPA
  ShortText<76> IbanExample;  // electronic form

  bool InUse() const;
};
static_assert(sizeof(CountryEntry) == 113);
static_assert(offsetof(CountryEntry, CountryName) == 3);
static_assert(offsetof(CountryEntry, IbanLength) == 34);
static_assert(offsetof(CountryEntry, SepaMember) == 35);
static_assert(offsetof(CountryEntry, IbanExample) == 36);

inline constexpr int kCountrySlots = 120;

// Exactly 120 slots numbered 1 to 120; slots in use come first, free slots are all zero.
struct CountryTable {
  std::array<CountryEntry, kCountrySlots> entries{};

  CountryEntry& slot(int number) { return entries[static_cast<std::size_t>(number - 1)]; }
  const CountryEntry& slot(int number) const { return entries[static_cast<std::size_t>(number - 1)]; }
  int UsedCount() const;
};
static_assert(sizeof(CountryTable) == 13560);

// Fills a zeroed entry (for tests and for the data builder).
CountryEntry MakeCountryEntry(std::string_view code, std::string_view name, int ibanLength, bool sepa,
                              std::string_view example);

// The number of the first slot whose code equals `code` (cut to 3 characters, upper-cased),
// among the SEPA members only when `sepaOnly`; -1 when there is none.
int FindCountry(const CountryTable& table, std::string_view code, bool sepaOnly);

}  // namespace tessaro
