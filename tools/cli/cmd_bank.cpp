// bank and countries: the bank directory entry of bank codes and the loaded country table.
#include "bankdir/lookups.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "record_json.hpp"
#include "support/home_country.hpp"
#include "support/text.hpp"

namespace tessaro::cli {

// Answers one JSON line per bank code. Without --home, the home country follows from the code
// itself. The value-initialised record is added whether or not FindBank found the code, after the
// "found" flag.
int CmdBank(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--data", "--home"}, {});
  if (parsed.positional.empty()) throw UsageError{"bank needs at least one bank code or -"};
  const auto home = parsed.Get("--home");
  if (home && *home != "de" && *home != "at") throw UsageError{"--home is de or at"};
  BankData data(DataDirectory(parsed));
  if (!OpenDataSet(data, "bank")) return kExitFailure;
  ForEachInput(parsed.positional, [&](const std::string& input) {
    JsonObject o;
    o.Utf8("input", input);
    std::string code;
    // An input that does not convert to Windows-1252 gets an error line and no lookup.
    if (!InputToCore(input, code)) {
      out.Line(o.Utf8("error", "input holds a character outside Windows-1252").str());
      return;
    }
    code = TrimStr(code);
    CountryContext ctx;
    if (home) {
      ctx.homeCountry = *home == "at" ? kHomeAustria : kHomeGermany;
    } else {
      SetHomeCountryByBankCode(ctx, code);
    }
    BankRecord record{};
    const bool found = FindBank(data, ctx, code, record);
    o.Bool("found", found);
    AddBankRecord(o, record);
    out.Line(o.str());
  });
  return kExitOk;
}

int CmdCountries(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--data"}, {"--sepa"});
  if (!parsed.positional.empty()) throw UsageError{"countries takes no arguments"};
  BankData data(DataDirectory(parsed));
  if (!OpenDataSet(data, "countries")) return kExitFailure;
  CountryTable table;
  LoadCountryTable(data, table);
  const bool sepaOnly = parsed.Has("--sepa");
  // Slots are numbered from 1 to kCountrySlots. Unused slots are skipped, and with --sepa the
  // non-members are skipped as well.
  for (int slot = 1; slot <= kCountrySlots; ++slot) {
    const CountryEntry& e = table.slot(slot);
    if (!e.InUse() || (sepaOnly && e.SepaMember == 0)) continue;
    JsonObject o;
    o.Int("slot", slot);
    AddCountryEntry(o, e);
    out.Line(o.str());
  }
  return kExitOk;
}

}  // namespace tessaro::cli
