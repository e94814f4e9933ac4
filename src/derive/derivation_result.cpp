/*
 * Names the status and rule instruction bits for traces and summaries, converts between bits and
 * names, clears a result and turns status bits into the two-digit result code.
 */
#include "derive/derivation_result.hpp"

#include <cstdio>
#include <cstring>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

const std::vector<NamedBit> kStatusBitNames = {
    {kNoIban, "NoIban"},
    {kBankCodeReplaced, "BankCodeReplaced"},
    {kBicFromRule, "BicFromRule"},
    {kBankUnknown, "BankUnknown"},
    {kSuccessorUsed, "SuccessorUsed"},
    {kBicMissing, "BicMissing"},
    {kBankDeletedMark, "BankDeletedMark"},
    {kAccountInvalid, "AccountInvalid"},
    {kAccountChanged, "AccountChanged"},
    {kAccountAmbiguous, "AccountAmbiguous"},
    {kAccountReplaced, "AccountReplaced"},
    {kBankDeleted, "BankDeleted"},
    {kAccountShifted, "AccountShifted"},
    {kEnteredAccountKept, "EnteredAccountKept"},
    {kAccountSubstituted, "AccountSubstituted"},
    {kBankCodeDiffers, "BankCodeDiffers"},
};

const std::vector<NamedBit> kRuleFlagNames = {
    {kRfNoIban, "RfNoIban"},
    {kRfNotEligible, "RfNotEligible"},
    {kRfReplaceBank, "RfReplaceBank"},
    {kRfNoMethodRules, "RfNoMethodRules"},
    {kRfGuardedNoIban, "RfGuardedNoIban"},
    {kRfLengthBound, "RfLengthBound"},
    {kRfRangeBank, "RfRangeBank"},
    {kRfSubUseEntered, "RfSubUseEntered"},
    {kRfSubShift2, "RfSubShift2"},
    {kRfSubShift3, "RfSubShift3"},
    {kRfUseEntered, "RfUseEntered"},
    {kRfShift2, "RfShift2"},
    {kRfShift3, "RfShift3"},
    {kRfInvalid, "RfInvalid"},
    {kRfMarkSubAccount, "RfMarkSubAccount"},
    {kRfNoCheck, "RfNoCheck"},
    {kRfSubShift2Unless00, "RfSubShift2Unless00"},
    {kRfMethod13Shift, "RfMethod13Shift"},
    {kRfSubKeepIf00, "RfSubKeepIf00"},
    {kRfSubKeep, "RfSubKeep"},
};

// Bits are visited from low to high, so names come out in bit order whatever the table's order;
// the inner loop does not stop, so a later table entry for the same bit wins. Example: 0x81 gives
// NoIban and 0x80, since the status table names no 0x80.
std::vector<std::string> BitNames(std::uint64_t value, const std::vector<NamedBit>& names) {
  std::vector<std::string> out;
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if ((value & bit) == 0) continue;
    const char* name = nullptr;
    for (const NamedBit& n : names)
      if (n.bit == bit) name = n.name;
    if (name != nullptr) {
      out.emplace_back(name);
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(bit));
      out.emplace_back(buf);
    }
  }
  return out;
}

// The comparison is exact and case-sensitive; 0 for an unknown name is also what a name for no bit
// would give.
std::uint64_t BitByName(const std::string& name, const std::vector<NamedBit>& names) {
  for (const NamedBit& n : names)
    if (name == n.name) return n.bit;
  return 0;
}

void ClearResult(DerivationResult& r) { std::memset(&r, 0, sizeof r); }

// Status 0 gives 00. Example: NoIban with BicMissing (0x21) first matches 12, then the later
// BicMissing entry gives 23. AccountChanged maps to 0 and stands first, so any other listed bit
// replaces it; no code exceeds 51, so two places suffice.
std::string ResultCodeFromStatus(std::uint64_t status) {
  // Tested in this order; a later match overwrites an earlier one.
  static constexpr struct {
    std::uint64_t bit;
    int code;
  } kOrder[] = {
      {kAccountChanged, 0},   {kSuccessorUsed, 13},   {kEnteredAccountKept, 51}, {kAccountInvalid, 11},
      {kBankUnknown, 12},     {kNoIban, 12},          {kBankDeletedMark, 16},    {kBankDeleted, 14},
      {kBicMissing, 23},      {kAccountAmbiguous, 50}, {kAccountShifted, 49},    {kBankCodeDiffers, 15},
      {kAccountSubstituted, 1},
  };
  int code = 0;
  for (const auto& o : kOrder)
    if ((status & o.bit) != 0) code = o.code;
  // Two places with a leading zero, as NumToStr(2, ...) and BlankToZero write it.
  return std::string{static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
}

}  // namespace tessaro
