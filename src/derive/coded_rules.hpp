// derive/coded_rules: the IBAN rules built into the code, selected by the IBAN rule number of
// the entered bank code, and the common tail of bank-code adjustments.
#pragma once

#include "derive/derivation_state.hpp"

namespace tessaro {

// Returns the new CheckValue; may change the working account, status, rule flags, BIC, bank
// code, account and check detail of the derivation.
int ApplyCodedRule(DerivationState& s, int ibanRule, int methodNumber, std::string_view enteredBankCode,
                   int checkValue);

}  // namespace tessaro
