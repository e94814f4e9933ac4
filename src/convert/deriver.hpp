// convert/deriver: the conversions' access to the IBAN derivation. A conversion owns one
// Deriver per worker; the real one sits on a shared read-only data set, tests pass canned
// results.
#pragma once

#include <memory>
#include <string_view>

#include "derive/derivation_result.hpp"
#include "support/home_country.hpp"

namespace tessaro {

class Deriver {
 public:
  virtual ~Deriver() = default;
  // Derives IBAN and BIC for the bank code and account with the given home country.
  virtual void Derive(const CountryContext& country, std::string_view bankCode, std::string_view account,
                      DerivationResult& out) = 0;
};

}  // namespace tessaro
