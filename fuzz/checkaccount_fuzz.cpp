// Fuzz target for CheckAccount and CheckMethod over every method number. Input bytes: [0] a
// further method number far outside the table, [1] the length of the bank code, then the bank
// code, then the account text (any bytes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "checkdigit/check_account.hpp"
#include "support/digits.hpp"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckOnce(int method, const std::string& bank, const std::string& input) {
  tessaro::CheckContext ctx;
  std::string account = input;
  const int r = tessaro::CheckAccount(ctx, method, 0, bank, account);
  Require(r == tessaro::kCheckInvalid || r == tessaro::kCheckValid || r == tessaro::kCheckExtended ||
          r == tessaro::kCheckBoth);
  Require(account.size() == 10 && account.find_first_not_of("0123456789") == std::string::npos);
  if (method != 26 && r != tessaro::kCheckExtended) Require(account == tessaro::AccountTo10(input));
  Require(ctx.lastCheckDetail <= 7 && ctx.methodFlags <= 7);
  const int raw = tessaro::CheckMethod(ctx, method, bank, input);
  Require(raw >= tessaro::kMethodInvalid && raw <= tessaro::kMethodUnknown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int far = static_cast<std::int8_t>(data[0]) * 1000;
  std::size_t bankLength = data[1] % 16;
  if (bankLength > size - 2) bankLength = size - 2;
  const std::string bank(reinterpret_cast<const char*>(data + 2), bankLength);
  const std::string input(reinterpret_cast<const char*>(data + 2 + bankLength), size - 2 - bankLength);
  for (int method = -1; method <= 250; ++method) CheckOnce(method, bank, input);
  CheckOnce(far, bank, input);
  return 0;
}
