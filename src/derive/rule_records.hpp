// derive/rule_records: the bank-specific IBAN rules held as data: applying one rule record,
// the range search for a replacement bank code, the method rules, the account adjustments and
// the length bounds.
#pragma once

#include <string_view>

#include "bankdir/records.hpp"
#include "derive/derivation_state.hpp"

namespace tessaro {

// The number of digits of the 10-digit form after its leading zeros (0 to 10).
int SignificantLength(std::string_view account);
// Both exactly 8 characters, and every pattern character "?" or equal.
bool MatchBankCodePattern(std::string_view code, std::string_view pattern);
// Both exactly 10 characters, and every pattern character "?" or equal.
bool MatchAccountPattern(std::string_view account, std::string_view pattern);

enum class Walk { kContinue, kStop };
// The walks of the derivation: `walkFlag` is set for the pattern and rule-number walks.
Walk ApplyRuleRecord(DerivationState& s, const RuleRecord& record, bool walkFlag, const Says& walk);
bool FindRangeBankCode(DerivationState& s);
// The rule records of the bank's check-digit method (only while no other record decided).
void ApplyMethodRules(DerivationState& s);
// The account instructions collected in RuleFlags, in their fixed order.
void ApplyAccountAdjustments(DerivationState& s);
// The minimum and maximum significant length of the records that matched.
void CheckAccountLength(DerivationState& s);

}  // namespace tessaro
