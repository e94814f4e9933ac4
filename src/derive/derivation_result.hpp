// derive/derivation_result: the outcome of one derivation in its stored 131-byte layout, the
// status bits, the rule instruction bits and the two-digit result code formed from the status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout.hpp"

namespace tessaro {

// Status bits of a derivation (only the low 32 bits are used).
enum StatusBit : std::uint64_t {
  kNoIban = 0x1,
  kBankCodeReplaced = 0x2,
  kBicFromRule = 0x4,
  kBankUnknown = 0x8,
  kSuccessorUsed = 0x10,
  kBicMissing = 0x20,
  kBankDeletedMark = 0x40,
  kAccountInvalid = 0x100,
  kAccountChanged = 0x200,
  kAccountAmbiguous = 0x800,
  kAccountReplaced = 0x1000,
  kBankDeleted = 0x2000,
  kAccountShifted = 0x8000,
  kEnteredAccountKept = 0x10000,
  kAccountSubstituted = 0x20000,
  kBankCodeDiffers = 0x40000,
};

// Instruction bits of a rule record, collected in DerivationResult::RuleFlags.
enum RuleFlagBit : std::uint64_t {
  kRfNoIban = 0x1,
  kRfNotEligible = 0x2,
  kRfReplaceBank = 0x4,
  kRfNoMethodRules = 0x8,
  kRfGuardedNoIban = 0x10,
  kRfLengthBound = 0x20,
  kRfRangeBank = 0x40,
  kRfSubUseEntered = 0x100,
  kRfSubShift2 = 0x200,
  kRfSubShift3 = 0x400,
  kRfUseEntered = 0x800,
  kRfShift2 = 0x1000,
  kRfShift3 = 0x2000,
  kRfInvalid = 0x4000,
  kRfMarkSubAccount = 0x8000,
  kRfNoCheck = 0x10000,
  kRfSubShift2Unless00 = 0x20000,
  kRfMethod13Shift = 0x40000,
  kRfSubKeepIf00 = 0x80000,
  kRfSubKeep = 0x100000,
};

struct NamedBit {
  std::uint64_t bit;
  const char* name;
};
// The status bits and rule instruction bits with their names, in bit order.
extern const std::vector<NamedBit> kStatusBitNames;
extern const std::vector<NamedBit> kRuleFlagNames;
// Names of the bits set in `value`; bits without a name appear as hex ("0x4000000").
std::vector<std::string> BitNames(std::uint64_t value, const std::vector<NamedBit>& names);
// The bit of a name, 0 when the name is unknown.
std::uint64_t BitByName(const std::string& name, const std::vector<NamedBit>& names);

struct DerivationResult {
  ShortText<8> EnteredBankCode;  // as entered, trimmed
  ShortText<8> BankCode;         // used for the IBAN
  ShortText<12> EnteredAccount;  // normalised (10 digits; 11 for Austria)
  ShortText<12> Account;         // used for the IBAN
  ShortText<11> DirectoryBic;    // the directory's BIC after the successor step
  ShortText<11> Bic;             // the BIC to use
  ShortText<35> Iban;            // electronic form
  LeU64 Status;
  LeU64 RuleFlags;
  std::uint8_t CheckDetail;      // 1 entered form passed, 2 extended form, 4 C7 second variant
  ShortText<2> ResultCode;
  ShortText<2> MethodCode;
  LeU16 EnteredRule;
  LeU16 Rule;

  std::uint64_t status() const { return Status.get(); }
  void SetStatus(std::uint64_t bits) { Status.set(Status.get() | bits); }
  void ClearStatus(std::uint64_t bits) { Status.set(Status.get() & ~bits); }
  bool Has(std::uint64_t bits) const { return (Status.get() & bits) != 0; }
  std::uint64_t ruleFlags() const { return RuleFlags.get(); }
  void SetRuleFlags(std::uint64_t bits) { RuleFlags.set(RuleFlags.get() | bits); }
  bool HasRuleFlag(std::uint64_t bits) const { return (RuleFlags.get() & bits) != 0; }
};
static_assert(sizeof(DerivationResult) == 131);
static_assert(offsetof(DerivationResult, BankCode) == 9);
static_assert(offsetof(DerivationResult, EnteredAccount) == 18);
static_assert(offsetof(DerivationResult, Account) == 31);
static_assert(offsetof(DerivationResult, DirectoryBic) == 44);
static_assert(offsetof(DerivationResult, Bic) == 56);
static_assert(offsetof(DerivationResult, Iban) == 68);
static_assert(offsetof(DerivationResult, Status) == 104);
static_assert(offsetof(DerivationResult, RuleFlags) == 112);
static_assert(offsetof(DerivationResult, CheckDetail) == 120);
static_assert(offsetof(DerivationResult, ResultCode) == 121);
static_assert(offsetof(DerivationResult, MethodCode) == 124);
static_assert(offsetof(DerivationResult, EnteredRule) == 127);
static_assert(offsetof(DerivationResult, Rule) == 129);

// Zeroes every byte of the result.
void ClearResult(DerivationResult& r);
// The derivation's own two-digit result code from the status bits ("00", "13", "23" ...).
std::string ResultCodeFromStatus(std::uint64_t status);

}  // namespace tessaro
