// check-account: tests an account number with a check-digit method, as the IBAN derivation
// does, and shows everything the check reports.
#include <charconv>
#include <string>
#include <string_view>

#include "checkdigit/check_account.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "support/cp1252.hpp"
#include "support/chars.hpp"
#include "support/digits.hpp"

namespace tessaro::cli {

namespace {

constexpr const char* kNotCp1252 = "input holds a character outside Windows-1252";
constexpr const char* kBadMethod =
    "METHOD is neither a method code (00..99, A0..E4) nor the decimal number of a method";
constexpr const char* kBadAccount = "ACCOUNT holds a non-digit or more than 10 digits after its leading zeros";
constexpr const char* kBadLine = "expected METHOD BANKCODE ACCOUNT";

// A two-character code in either letter case, or a decimal method number; only a method that
// has a procedure is taken: an unknown one would answer every account with "no such method".
bool ParseMethod(std::string_view text, int& number) {
  if (text.size() == 2 && (number = MethodNumberFromCode(text)) >= 0) return MethodImplemented(number);
  if (text.size() > 9 || !IsDigits(text)) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && MethodImplemented(number);
}

void AppendInt(std::string& line, int value) {
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  line.append(buffer, end);
}

// Working storage reused from line to line, so a long stdin run does not allocate per line.
struct Checker {
  std::string bank;
  std::string entered;  // the account as given
  std::string account;  // its 10-digit form, rewritten by the check
  std::string line;

  // Checks one request; false (and an error object in `line`) when it is malformed.
  bool Run(std::string_view methodText, std::string_view bankText, std::string_view accountText,
           std::string_view echo) {
    line.clear();
    int number = 0;
    const char* error = nullptr;
    if (!ParseMethod(methodText, number)) error = kBadMethod;
    else if (!Utf8ToCp1252(bankText, bank) || !Utf8ToCp1252(accountText, entered)) error = kNotCp1252;
    else if (!AccountEntryTo10(entered, account)) error = kBadAccount;
    if (error != nullptr) {
      line += "{\"input\":";
      line += JsonString(echo);
      line += ",\"error\":";
      line += JsonString(error);
      line += '}';
      return false;
    }
    CheckContext ctx;
    const int result = CheckAccount(ctx, number, 0, bank, account);
    line += "{\"method\":";
    line += JsonString(MethodCodeFromNumber(number));
    line += ",\"method_number\":";
    AppendInt(line, number);
    line += ",\"bank_code\":";
    line += JsonString(bankText);
    line += ",\"input\":";
    line += JsonString(accountText);
    line += ",\"result\":";
    AppendInt(line, result);
    line += ",\"account\":";
    line += JsonString(account);  // digits only
    line += ",\"detail\":";
    AppendInt(line, ctx.lastCheckDetail);
    line += ",\"method_flags\":";
    AppendInt(line, ctx.methodFlags);
    line += '}';
    return true;
  }
};

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Splits a line into exactly three fields separated by blanks or tabs.
bool SplitLine(std::string_view line, std::string_view (&fields)[3]) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t j = i;
    while (j < line.size() && !IsSeparator(line[j])) ++j;
    if (count == 3) return false;
    fields[count++] = line.substr(i, j - i);
    i = j;
  }
  return count == 3;
}

}  // namespace

int CmdCheckAccount(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {}, {});
  const Args& positional = parsed.positional;
  Checker checker;
  if (positional.size() == 1 && positional[0] == "-") {
    ForEachInput(positional, [&](const std::string& input) {
      std::string_view fields[3];
      if (!SplitLine(input, fields)) {
        checker.line.clear();
        checker.line += "{\"input\":";
        checker.line += JsonString(input);
        checker.line += ",\"error\":";
        checker.line += JsonString(kBadLine);
        checker.line += '}';
      } else {
        checker.Run(fields[0], fields[1], fields[2], input);
      }
      out.Line(checker.line);
    });
    return kExitOk;
  }
  if (positional.size() != 3) throw UsageError{"check-account needs METHOD BANKCODE ACCOUNT, or - to read such lines"};
  int number = 0;
  if (!ParseMethod(positional[0], number)) throw UsageError{kBadMethod};
  const std::string echo = positional[0] + ' ' + positional[1] + ' ' + positional[2];
  const bool ok = checker.Run(positional[0], positional[1], positional[2], echo);
  out.Line(checker.line);
  return ok ? kExitOk : kExitFailure;
}

}  // namespace tessaro::cli
