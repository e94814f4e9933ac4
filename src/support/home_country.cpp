/*
 * Sets and reads the home country held in a caller's CountryContext.
 */
#include "support/home_country.hpp"

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

void SetHomeCountryByBankCode(CountryContext& ctx, std::string_view code) {
  // Texts that are not integers read as 0 and so select Germany; "12000" selects Austria,
  // "10020030" Germany.
  const std::int64_t value = StrToNum(Cut(code, 8));
  ctx.homeCountry = (value >= 1 && value <= 99999) ? kHomeAustria : kHomeGermany;
}

std::string HomeCountryName(const CountryContext& ctx) {
  return ctx.homeCountry == kHomeAustria ? std::string("\xD6sterreich") : std::string("Deutschland");
}

bool CountryProfile(const CountryContext& ctx, int kind) {
  switch (kind) {
    case 3: return ctx.homeCountry == kHomeGermany;
    case 4: return ctx.homeCountry == kHomeAustria;
    default: return false;
  }
}

}  // namespace tessaro
