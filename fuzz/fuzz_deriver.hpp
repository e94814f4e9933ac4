// A deriver for the fuzz targets: answers from the bank code's last character, so that the
// conversions meet results, stops and missing BICs without any bank data.
#pragma once

#include <cstdint>
#include <string>

#include "convert/deriver.hpp"

namespace tessaro::fuzz {

class FuzzDeriver : public Deriver {
 public:
  void Derive(const CountryContext&, std::string_view bank, std::string_view account, DerivationResult& out) override {
    ClearResult(out);
    static constexpr std::uint64_t kStatus[8] = {0,       kAccountInvalid, kBicMissing,       kBankUnknown | kBicMissing,
                                                 kNoIban, kSuccessorUsed,  kAccountAmbiguous, kBankDeletedMark};
    const unsigned last = bank.empty() ? 3u : static_cast<unsigned char>(bank.back());
    out.Status.set(kStatus[last % 8]);
    if (last % 8 != 2) out.Bic.assign("TESTDEFFXXX");
    out.Iban.assign("DE00" + std::string(bank) + std::string(account));
  }
};

}  // namespace tessaro::fuzz
