// checkdigit/check_account: the public entry to the German account check-digit methods.
//
// A bank's directory entry names a check-digit method ("00".."99", "A0".."E4"); CheckAccount
// tests an account number with it, handles the extended account form (an account given
// without its two-digit sub-account number) and reports what it found in a CheckContext that
// the caller owns, so checks may run on several threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// MethodResult of CheckMethod and of every scheme
enum : int { kMethodValid = 0, kMethodInvalid = -1, kMethodUntested = 1, kMethodUnknown = 2 };
// CheckResult of CheckAccount
enum : int { kCheckInvalid = -1, kCheckValid = 0, kCheckExtended = 3, kCheckBoth = 50 };

struct CheckContext {            // the state items of one check, filled by CheckAccount
  bool firstVariantValid = false;
  std::uint8_t methodFlags = 0;  // C7 bits 1, 2, 4
  std::uint8_t lastCheckDetail = 0;
};

// MethodFlags bits (only method C7 sets them).
enum : std::uint8_t { kC7FirstVariant = 1, kC7AfterShift = 2, kC7SecondVariant = 4 };
// LastCheckDetail bits.
enum : std::uint8_t { kDetailFirstVariant = 1, kDetailExtended = 2, kDetailC7SecondVariant = 4 };

// account: rewritten to its 10-digit form, the extended form on result 3, method 26's shift.
int CheckAccount(CheckContext& ctx, int methodNumber, int ibanRule, std::string_view bankCode, std::string& account);
int CheckMethod(CheckContext& ctx, int methodNumber, std::string_view bankCode, std::string_view account);
int MethodNumberFromCode(std::string_view code);   // "00".."E4" (either letter case) -> number, -1 otherwise
std::string MethodCodeFromNumber(int number);       // number -> two-character code, "" when none
bool MethodImplemented(int number);                 // true when the number names a method with a procedure

}  // namespace tessaro
