// derive: IBAN and BIC for bank codes and accounts, with the explanation of every step.
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "bankdir/bank_data.hpp"
#include "cli.hpp"
#include "derive/derive.hpp"
#include "json.hpp"
#include "support/home_country.hpp"
#include "support/text.hpp"

namespace tessaro::cli {

namespace {

// "0x" and the hexadecimal digits of `v`, in a buffer of its own (no allocation per line).
class Hex {
 public:
  // Digits are written from the end of the buffer towards the front, and `begin_` moves left with
  // each one. The do-while loop runs at least once, so zero still gets a digit. Example: 0x1a
  // writes 'a', then '1', then 'x' and '0', which leaves "0x1a".
  explicit Hex(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    do {
      buf_[--begin_] = kDigits[v & 15];
      v >>= 4;
    } while (v != 0);
    buf_[--begin_] = 'x';
    buf_[--begin_] = '0';
  }
  std::string_view view() const { return {buf_ + begin_, sizeof buf_ - begin_}; }

 private:
  // 18 bytes hold the prefix "0x" plus the 16 hex digits of the largest 64-bit value, so the
  // constructor never runs past the front.
  char buf_[18];
  // Starts one past the last byte; after construction it marks the first character of the text.
  std::size_t begin_ = sizeof buf_;
};

// The names of the bits set in `value`, straight into the object (no list is built).
void BitNameArray(JsonObject& o, std::string_view key, std::uint64_t value, const std::vector<NamedBit>& names) {
  o.Key(key);
  std::string& b = o.body();
  b.push_back('[');
  // Zero has no bits to name, so it gives "[]" at once.
  if (value == 0) {
    b.push_back(']');
    return;
  }
  bool first = true;
  // Named bits come out in the order of `names`, not in bit order.
  for (const NamedBit& n : names) {
    if ((value & n.bit) == 0) continue;
    if (!first) b.push_back(',');
    first = false;
    b.push_back('"');
    b += n.name;
    b.push_back('"');
  }
  // Bits that no entry of `names` covers are listed after the names as single-bit hex strings.
  // Example: value 0x9 with only 0x1 named gives the name of 0x1, then "0x8".
  std::uint64_t unnamed = value;
  for (const NamedBit& n : names) unnamed &= ~n.bit;
  // The loop runs over all 64 positions unless every set bit has a name, because `unnamed` itself
  // is never cleared inside it.
  for (int i = 0; i < 64 && unnamed != 0; ++i) {
    if ((unnamed >> i & 1) == 0) continue;
    if (!first) b.push_back(',');
    first = false;
    b.push_back('"');
    b += Hex(std::uint64_t{1} << i).view();
    b.push_back('"');
  }
  b.push_back(']');
}

// The result as one JSON object in `o`, which is cleared first and reused line after line.
std::string_view ResultJson(JsonObject& o, const std::string& inputBank, const std::string& inputAccount,
                            const DerivationResult& r, const std::string& editionJson, const TraceLog* trace) {
  // Clearing `o` lets the same object serve every request of a run without building a new one.
  o.Clear();
  o.Utf8("input_bank_code", inputBank)
      .Utf8("input_account", inputAccount)
      .Text("entered_bank_code", r.EnteredBankCode.view())
      .Text("bank_code", r.BankCode.view())
      .Text("entered_account", r.EnteredAccount.view())
      .Text("account", r.Account.view())
      .Text("directory_bic", r.DirectoryBic.view())
      .Text("bic", r.Bic.view())
      .Text("iban", r.Iban.view())
      .Utf8("status", Hex(r.status()).view());
  // Status and rule flags appear twice: once as a hex number and once as the names of their bits.
  BitNameArray(o, "status_names", r.status(), kStatusBitNames);
  o.Utf8("rule_flags", Hex(r.ruleFlags()).view());
  BitNameArray(o, "rule_flag_names", r.ruleFlags(), kRuleFlagNames);
  o.Int("check_detail", r.CheckDetail)
      .Text("result_code", r.ResultCode.view())
      .Text("method_code", r.MethodCode.view())
      .Int("entered_rule", r.EnteredRule.get())
      .Int("rule", r.Rule.get())
      .Raw("edition", editionJson);
  // The trace array appears only when a trace is passed in, which happens only with --explain.
  if (trace != nullptr) o.TextArray("trace", trace->steps);
  return o.Close();
}

}  // namespace

int CmdDerive(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--data", "--home"}, {"--explain"});
  const bool explain = parsed.Has("--explain");
  const std::optional<std::string> home = parsed.Get("--home");
  // Only "at" and "de" are accepted. Without --home, the home country is chosen again for each
  // request from its bank code.
  if (home && *home != "at" && *home != "de") throw UsageError{"--home takes at or de"};
  // A single "-" means requests are read as lines from standard input; otherwise exactly BANKCODE
  // ACCOUNT must be given.
  const bool fromStdin = parsed.positional.size() == 1 && parsed.positional[0] == "-";
  if (!fromStdin && parsed.positional.size() != 2)
    throw UsageError{"derive needs BANKCODE ACCOUNT, or - to read such lines from standard input"};

  // DataDirectory resolves --data, TESSARO_DATA and --as-of to one edition directory.
  BankData data(DataDirectory(parsed));
  if (!OpenDataSet(data, "derive")) return kExitFailure;
  DeriveContext ctx;
  ctx.data = &data;
  const std::string edition = EditionName(data);
  const std::string editionJson = EditionJsonValue(data);
  // The first step of every explanation: which edition of the bank data answered.
  const std::string editionStep =
      "edition " + (edition.empty() ? std::string("without validity") : edition) + " of the bank data";
  // `result` and `json` are reused by every call of `derive`, so a long input allocates them only
  // once.
  DerivationResult result;
  JsonObject json;

  auto derive = [&](const std::string& bankUtf8, const std::string& accountUtf8) {
    std::string bank;
    std::string account;
    // A request with a character that Windows-1252 cannot hold gets an error object that echoes
    // the UTF-8 input. It is not derived.
    if (!InputToCore(bankUtf8, bank) || !InputToCore(accountUtf8, account)) {
      out.Line(JsonObject()
                   .Utf8("input_bank_code", bankUtf8)
                   .Utf8("input_account", accountUtf8)
                   .Utf8("error", "input holds a character outside Windows-1252")
                   .str());
      return;
    }
    if (home) {
      ctx.country.homeCountry = *home == "at" ? kHomeAustria : kHomeGermany;
    } else {
      SetHomeCountryByBankCode(ctx.country, TrimStr(bank));
    }
    // Each request gets a fresh trace, which starts with the edition step.
    TraceLog trace;
    if (explain) trace.Step(editionStep);
    // A null trace tells DeriveIban that nothing needs recording.
    ctx.trace = explain ? &trace : nullptr;
    DeriveIban(ctx, bank, account, result);
    out.Line(ResultJson(json, bankUtf8, accountUtf8, result, editionJson, explain ? &trace : nullptr));
  };

  if (!fromStdin) {
    derive(parsed.positional[0], parsed.positional[1]);
    return kExitOk;
  }
  // An input line that is blank gives an error object instead of being skipped, so there is one
  // output line per input line.
  ForEachInput(parsed.positional, [&](const std::string& line) {
    std::string bank;
    std::string account;
    if (!SplitRequestLine(line, bank, account)) {
      out.Line(JsonObject().Utf8("input", line).Utf8("error", "empty line: expected BANKCODE ACCOUNT").str());
      return;
    }
    derive(bank, account);
  });
  return kExitOk;
}

}  // namespace tessaro::cli
