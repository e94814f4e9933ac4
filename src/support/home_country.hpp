// support/home_country: the home-country selector that decides how bank codes are read,
// looked up and shown (Germany: 8-digit bank codes, Austria: 5-digit bank codes).
//
// The selector is not a process global: every caller owns a CountryContext and passes it to
// the routines that read it, so that several conversions can run side by side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

enum : std::uint8_t { kHomeGermany = 0, kHomeAustria = 1 };

struct CountryContext {
  std::uint8_t homeCountry = kHomeGermany;
};

// A bank code whose value is 1 to 99999 selects Austria, anything else Germany.
void SetHomeCountryByBankCode(CountryContext& ctx, std::string_view code);
// "Deutschland" or "Österreich" (code page 1252).
std::string HomeCountryName(const CountryContext& ctx);
// Kind 3: bank codes are shown grouped (Germany). Kind 4: Austrian IBAN layout.
bool CountryProfile(const CountryContext& ctx, int kind);

}  // namespace tessaro
