// check-iban and check-ci: the check digits of IBANs and SEPA creditor identifiers.
#include "cli.hpp"
#include "iban/creditor_id.hpp"
#include "iban/iban.hpp"
#include "json.hpp"
#include "support/text.hpp"

namespace tessaro::cli {

namespace {

const char* kNotCp1252 = "input holds a character outside Windows-1252";

}  // namespace

int CmdCheckIban(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {}, {});
  if (parsed.positional.empty()) throw UsageError{"check-iban needs at least one IBAN or -"};
  ForEachInput(parsed.positional, [&](const std::string& input) {
    JsonObject o;
    o.Utf8("input", input);
    std::string text;
    if (!InputToCore(input, text)) {
      out.Line(o.Utf8("error", kNotCp1252).str());
      return;
    }
    const std::string normal = UpperStr(DelChar(text, ' '));
    o.Bool("valid", IbanCheck(text));
    o.Text("check_digits", IbanCheckDigits(normal));
    o.Text("country", Cut(TrimStr(normal), 2));
    out.Line(o.str());
  });
  return kExitOk;
}

int CmdCheckCi(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {}, {});
  if (parsed.positional.empty()) throw UsageError{"check-ci needs at least one creditor identifier or -"};
  ForEachInput(parsed.positional, [&](const std::string& input) {
    JsonObject o;
    o.Utf8("input", input);
    std::string text;
    if (!InputToCore(input, text)) {
      out.Line(o.Utf8("error", kNotCp1252).str());
      return;
    }
    const std::string normal = UpperStr(DelChar(text, ' '));
    o.Int("result", CiCheck(text));
    o.Text("check_digits", CiCheckDigits(normal));
    o.Bool("length_ok", CiLengthOk(DelChar(text, ' ')));
    out.Line(o.str());
  });
  return kExitOk;
}

}  // namespace tessaro::cli
