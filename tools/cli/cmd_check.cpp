// check-iban and check-ci: the check digits of IBANs and SEPA creditor identifiers.
#include <cstdio>
#include <functional>

#include "bankdir/lookups.hpp"
#include "cli.hpp"
#include "iban/creditor_id.hpp"
#include "iban/iban.hpp"
#include "json.hpp"
#include "support/text.hpp"

namespace tessaro::cli {

namespace {

const char* kNotCp1252 = "input holds a character outside Windows-1252";

// Every input becomes one object that echoes it; `fill` adds the answer for the core text, an
// input outside Windows-1252 gets an error instead.
void CheckEachInput(const Args& positional, Output& out,
                    const std::function<void(JsonObject&, const std::string&)>& fill) {
  ForEachInput(positional, [&](const std::string& input) {
    JsonObject o;
    o.Utf8("input", input);
    std::string text;
    if (InputToCore(input, text)) {
      fill(o, text);
    } else {
      o.Utf8("error", kNotCp1252);
    }
    out.Line(o.str());
  });
}

// The country table of the data set; false (and an empty table) when the data set does not
// open.
bool LoadTable(BankData& data, CountryTable& table) {
  if (!data.Open()) return false;
  LoadCountryTable(data, table);
  return true;
}

// The creditor identifier the CI dialog accepts as valid: it begins with the code of a SEPA
// country of the table, holds digits in places 3 and 4, and CiCheck finds nothing wrong.
bool CiValid(const CountryTable& table, const std::string& text) {
  const std::string t = TrimStr(DelChar(text, ' '));
  if (t.size() < 4 || !IsUpperLetter(t[0]) || !IsUpperLetter(t[1]) || !IsDigit(t[2]) || !IsDigit(t[3])) return false;
  return FindCountry(table, Cut(t, 2), true) > 0 && CiCheck(t) == kCiValid;
}

}  // namespace

int CmdCheckIban(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--data"}, {});
  if (parsed.positional.empty()) throw UsageError{"check-iban needs at least one IBAN or -"};
  // The country table gives the length and the name; without the data set those two fields
  // are left out (the check itself needs no data).
  BankData data(DataDirectory(parsed));
  CountryTable table;
  const bool haveTable = LoadTable(data, table);
  CheckEachInput(parsed.positional, out, [&](JsonObject& o, const std::string& text) {
    const std::string normal = UpperStr(DelChar(text, ' '));
    o.Bool("valid", IbanCheck(text));
    o.Text("check_digits", IbanCheckDigits(normal));
    const std::string country(Cut(TrimStr(normal), 2));
    o.Text("country", country);
    if (haveTable) {
      const int slot = FindCountry(table, country, false);
      const CountryEntry* entry = slot > 0 ? &table.slot(slot) : nullptr;
      o.Bool("length_ok", entry != nullptr && TrimStr(normal).size() == entry->IbanLength);
      o.Text("country_name", entry != nullptr ? entry->CountryName.view() : std::string_view());
    }
  });
  return kExitOk;
}

int CmdCheckCi(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--data"}, {});
  if (parsed.positional.empty()) throw UsageError{"check-ci needs at least one creditor identifier or -"};
  // Whether a CI is valid depends on the SEPA countries of the country table: without the table
  // no answer could say so.
  BankData data(DataDirectory(parsed));
  CountryTable table;
  if (!OpenDataSet(data, "check-ci")) return kExitFailure;
  LoadTable(data, table);
  CheckEachInput(parsed.positional, out, [&](JsonObject& o, const std::string& text) {
    const std::string normal = UpperStr(DelChar(text, ' '));
    o.Bool("valid", CiValid(table, text));
    o.Int("result", CiCheck(text));
    o.Text("check_digits", CiCheckDigits(normal));
    o.Bool("length_ok", CiLengthOk(DelChar(text, ' ')));
  });
  return kExitOk;
}

}  // namespace tessaro::cli
