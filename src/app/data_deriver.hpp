// app/data_deriver: the conversions' deriver over a data set, where the program joins the
// bank data and the derivation to the conversions (convert/ sees only the Deriver interface).
// Each instance owns its derivation context; the data set itself is shared read-only, so
// every worker of a parallel run gets an instance of its own from the factory.
#pragma once

#include "bankdir/bank_data.hpp"
#include "convert/deriver.hpp"
#include "convert/parallel_dk.hpp"
#include "derive/derive.hpp"

namespace tessaro {

class DataDeriver : public Deriver {
 public:
  explicit DataDeriver(BankData& data) { ctx_.data = &data; }
  void Derive(const CountryContext& country, std::string_view bankCode, std::string_view account,
              DerivationResult& out) override {
    ctx_.country = country;
    DeriveIban(ctx_, bankCode, account, out);
  }

 private:
  DeriveContext ctx_;
};

// Makes one DataDeriver per call, all over the same data set.
DeriverFactory DataDeriverFactory(BankData& data);

}  // namespace tessaro
