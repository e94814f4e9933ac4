/*
 * Writes one bank record or one country entry as members of a JsonObject that the caller supplies,
 * always in the same order. Text fields are handed over as code page 1252 and converted by
 * JsonObject::Text.
 */
#include "record_json.hpp"

#include <string_view>

namespace tessaro::cli {

void AddBankRecord(JsonObject& o, const BankRecord& r) {
  o.Int("bank_code", r.BankCode.get());
  o.Text("short_name", r.ShortName.view());
  o.Text("bank_name", r.BankName.view());
  o.Text("postal_code", r.PostalCode.view());
  o.Text("place", r.Place.view());
  o.Int("method_number", r.MethodNumber.get());
  o.Text("method_code", r.MethodCode.view());
  o.Text("bic", r.Bic.view());
  o.Int("deletion_flag", r.DeletionFlag);
  o.Int("successor_bank_code", r.SuccessorBankCode.get());
  o.Int("country", r.Country);
  // A change code of zero becomes an empty string instead of a NUL character.
  o.Text("change_code", r.ChangeCode == 0 ? std::string_view() : std::string_view(&r.ChangeCode, 1));
  o.Int("iban_rule", r.IbanRule.get());
}

void AddCountryEntry(JsonObject& o, const CountryEntry& e) {
  o.Text("code", e.CountryCode.view());
  o.Text("name", e.CountryName.view());
  o.Int("iban_length", e.IbanLength);
  o.Bool("sepa", e.SepaMember != 0);
  o.Text("example", e.IbanExample.view());
}

}  // namespace tessaro::cli
