#include "checkdigit/check_account.hpp"

#include "checkdigit/account_digits.hpp"
#include "checkdigit/method_codes.hpp"
#include "checkdigit/methods.hpp"

namespace tessaro {

namespace {

using checkdigit::AccountDigits;
using checkdigit::Code;
using checkdigit::RunMethod;

// How a method takes part in the extended-account handling: the methods whose accounts may
// have been given without their sub-account number are tried once more with it appended.
struct Extension {
  int places;          // digits moved out at the front, zeros appended
  std::int64_t limit;  // only accounts below this value can be such shortened accounts
  bool c7;             // method C7 also reports its second variant
};

constexpr Extension kNoExtension{0, 0, false};

constexpr Extension ExtensionOf(int methodNumber) {
  switch (methodNumber) {
    case 13:
    case 63:
    case 76: return {2, 100000000, false};
    case Code("C7"): return {2, 100000000, true};
    case 50: return {3, 1000000, false};
    default: return kNoExtension;
  }
}

constexpr int kMethod09 = 9;
constexpr int kMethod26 = 26;

}  // namespace

int CheckAccount(CheckContext& ctx, int methodNumber, int /*ibanRule*/, std::string_view bankCode,
                 std::string& account) {
  ctx.methodFlags = 0;
  std::uint8_t detail = 0;
  bool e1 = false;
  bool e2 = false;

  const AccountDigits saved = checkdigit::AccountDigitsOf(account);
  const std::int64_t value = saved.Value();
  AccountDigits current = saved;
  if (methodNumber == kMethod26 && saved.At(1) == 0 && saved.At(2) == 0) current = saved.Shifted(2);

  int result = RunMethod(ctx, methodNumber, bankCode, current);
  const std::int64_t checked = current.Value();
  if (methodNumber == kMethod09 ? checked == 0 : checked < 10) result = kMethodInvalid;

  if (result >= 0) {
    const Extension ext = ExtensionOf(methodNumber);
    if (ext.places > 0) {
      if (ctx.firstVariantValid) {
        e1 = true;
        detail |= kDetailFirstVariant;
      }
      if (value < ext.limit) {
        current = saved.Shifted(ext.places);
        result = RunMethod(ctx, methodNumber, bankCode, current);
        if (result >= 0 && ctx.firstVariantValid) {
          result = kCheckExtended;
          detail |= kDetailExtended;
          e2 = true;
        }
      }
      if (ext.c7 && (ctx.methodFlags & kC7SecondVariant) != 0) {
        detail |= kDetailC7SecondVariant;
        e1 = true;
        e2 = false;
      }
      if (e1) {
        result = e2 ? kCheckBoth : kCheckValid;
        current = saved;
      }
    } else {
      result = kCheckValid;  // "not tested" and "no such method" count as valid
    }
  }

  if (result == kCheckExtended) {
    const int again = RunMethod(ctx, methodNumber, bankCode, current);
    result = again == kMethodValid ? kCheckExtended : again;
  }
  // The extended form goes back to the caller only with result 3. (C7 can accept an account
  // after its own shift and then reject the extended form, which has ten digits: the check
  // fails, and the caller keeps the account as entered.)
  if (result != kCheckExtended && ExtensionOf(methodNumber).places > 0) current = saved;

  ctx.lastCheckDetail = detail;
  // The caller's variable: rewrite it only when its text differs from the final digits.
  bool same = account.size() == 10;
  for (std::size_t i = 0; same && i < 10; ++i) same = account[i] == static_cast<char>('0' + current.digit[i]);
  if (!same) checkdigit::WriteAccount(current, account);
  return result;
}

int CheckMethod(CheckContext& ctx, int methodNumber, std::string_view bankCode, std::string_view account) {
  return RunMethod(ctx, methodNumber, bankCode, checkdigit::DigitsOnlyOf(account));
}

int MethodNumberFromCode(std::string_view code) { return checkdigit::MethodNumberOf(code); }

std::string MethodCodeFromNumber(int number) {
  char code[2];
  if (!checkdigit::MethodCodeOf(number, code)) return {};
  return std::string(code, 2);
}

bool MethodImplemented(int number) { return checkdigit::FindProcedure(number) != nullptr; }

}  // namespace tessaro
