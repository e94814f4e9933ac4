// checkdigit/methods: one procedure per method code and the table from method number to
// procedure.
#pragma once

#include <string_view>

#include "checkdigit/account_digits.hpp"
#include "checkdigit/check_account.hpp"

namespace tessaro::checkdigit {

// What a method procedure sees: the 10-digit account, the bank code as given (prepared only
// by the few methods that read it) and the context whose FirstVariantValid and MethodFlags
// the methods 13, 50, 63, 76 and C7 report into.
struct MethodCall {
  CheckContext& ctx;
  std::string_view bankCode;
  AccountDigits n;
};

using Procedure = int (*)(MethodCall&);

// The procedure of a method number; nullptr when the number has none.
Procedure FindProcedure(int methodNumber);

// Clears FirstVariantValid and runs the method's procedure; kMethodUnknown without one.
int RunMethod(CheckContext& ctx, int methodNumber, std::string_view bankCode, const AccountDigits& account);

}  // namespace tessaro::checkdigit
