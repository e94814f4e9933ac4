// tessaro-cli and tessaro-mkdata: the JSON form of the bank data's records, shared by the
// `bank` and `countries` commands and by the builder's dump.
#pragma once

#include "bankdir/records.hpp"
#include "iban/country_table.hpp"
#include "json.hpp"

namespace tessaro::cli {

// bank_code, short_name, bank_name, postal_code, place, method_number, method_code, bic,
// deletion_flag, successor_bank_code, country, change_code, iban_rule.
void AddBankRecord(JsonObject& o, const BankRecord& r);
// code, name, iban_length, sepa, example.
void AddCountryEntry(JsonObject& o, const CountryEntry& e);

}  // namespace tessaro::cli
