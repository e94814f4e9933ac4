// Derivations of arbitrary bank codes and accounts over the sample data set: every call
// returns a two-digit result code, an IBAN only without the bits that forbid one, and an IBAN
// that passes its own check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bankdir/bank_data.hpp"
#include "derive/derive.hpp"
#include "iban/iban.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tessaro::BankData bankData(TESSARO_BINARY_DIR "/data/sample");
  if (size < 2) return 0;
  const std::size_t split = data[0] % (size - 1) + 1;
  const std::string bank(reinterpret_cast<const char*>(data) + 1, split - 1);
  const std::string account(reinterpret_cast<const char*>(data) + split, size - split);
  tessaro::DeriveContext ctx;
  ctx.data = &bankData;
  ctx.country.homeCountry = (data[0] & 0x80) != 0 ? tessaro::kHomeAustria : tessaro::kHomeGermany;
  tessaro::TraceLog log;
  if ((data[0] & 0x40) != 0) ctx.trace = &log;
  tessaro::DerivationResult r;
  tessaro::DeriveIban(ctx, bank, account, r);
  if (r.ResultCode.length != 2) std::abort();
  if (ctx.country.homeCountry == tessaro::kHomeGermany && r.Iban.length != 0) {
    if (r.Has(tessaro::kNoIban | tessaro::kAccountInvalid | tessaro::kBankUnknown)) std::abort();
    if (!tessaro::IbanCheck(r.Iban.view())) std::abort();
  }
  return 0;
}
