// The line formats of the builder's sources: the Bundesbank bank code file (fixed-width,
// Windows-1252), the Austrian entries and the country table (semicolon-separated UTF-8).
#include <cstring>

#include "checkdigit/check_account.hpp"
#include "mkdata.hpp"
#include "support/cp1252.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro::mkdata {

namespace {

// Each parser checks its line completely before writing to `out`, so a refused line leaves the
// output record as it was. A Bundesbank line is cut at fixed 1-based positions and each coded
// field is checked before the BankRecord is zeroed and filled; an Austrian line and a country line
// are split at every ';', need exactly five fields, and have their texts converted from UTF-8 to
// Windows-1252. A BIC of unusual length only adds a warning and is stored anyway. DateFromFileName
// and DefaultValidUntil supply the validity dates when they are not given.
constexpr std::size_t kBundesbankLineLength = 174;

// 1-based start and width, as the Bundesbank documents its record.
std::string_view Field(std::string_view line, std::size_t start, std::size_t width) {
  // The line length is checked before any field is cut; the last field, the IBAN rule at 169 with
  // width 6, ends exactly at character 174.
  return line.substr(start - 1, width);
}

std::string Quoted(std::string_view s) {
  std::string q(1, '\'');
  q += s;
  q += '\'';
  return q;
}

void CheckBic(std::string_view bic, std::vector<std::string>& warnings) {
  // An empty BIC passes silently; other lengths only warn and the BIC is kept.
  if (!bic.empty() && bic.size() != 8 && bic.size() != 11)
    warnings.push_back("BIC " + Quoted(bic) + " has " + std::to_string(bic.size()) + " characters, not 8 or 11");
}

// Splits at ';' (no quoting in these files).
std::vector<std::string_view> SplitSemicolons(std::string_view line) {
  // Empty fields are kept: "a;;b" gives three fields, a trailing ';' adds an empty last one and an
  // empty line gives one empty field.
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = line.find(';', from);
    fields.push_back(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return fields;
}

}  // namespace

bool ParseBundesbankLine(std::string_view line, BankLine& out, std::string& error, std::vector<std::string>& warnings) {
  if (line.size() != kBundesbankLineLength) {
    error = "line has " + std::to_string(line.size()) + " characters, expected " +
            std::to_string(kBundesbankLineLength);
    return false;
  }
  const std::string_view code = Field(line, 1, 8);
  const std::string_view merkmal = Field(line, 9, 1);
  const std::string_view method = Field(line, 151, 2);
  const std::string_view change = Field(line, 159, 1);
  const std::string_view deletion = Field(line, 160, 1);
  const std::string_view successor = Field(line, 161, 8);
  const std::string_view ibanRule = Field(line, 169, 6);
  // The code is always 8 characters here, so with no leading zero it is a number from 10000000 to
  // 99999999.
  if (!IsDigits(code) || code[0] == '0') {
    error = "bank code " + Quoted(code) + " is not an 8-digit number";
    return false;
  }
  if (merkmal != "1" && merkmal != "2") {
    error = "Merkmal " + Quoted(merkmal) + " is neither 1 nor 2";
    return false;
  }
  // The directory writes method codes in capitals; the number follows the code.
  const int methodNumber = method == UpperStr(method) ? MethodNumberFromCode(method) : -1;
  if (methodNumber < 0) {
    error = "unknown check-digit method code " + Quoted(method);
    return false;
  }
  // The change code is a single character, so this tests that it is one of A, D, M, U.
  if (change.find_first_not_of("ADMU") != std::string_view::npos) {
    error = "change code " + Quoted(change) + " is not one of A, D, M, U";
    return false;
  }
  if (deletion != "0" && deletion != "1") {
    error = "deletion mark " + Quoted(deletion) + " is neither 0 nor 1";
    return false;
  }
  if (!IsDigits(successor)) {
    error = "successor bank code " + Quoted(successor) + " is not numeric";
    return false;
  }
  if (!IsDigits(ibanRule)) {
    error = "IBAN rule " + Quoted(ibanRule) + " is not numeric";
    return false;
  }
  BankRecord& r = out.record;
  // Zeroing happens only after every check passed, so a refused line leaves `out` as it was.
  std::memset(&r, 0, sizeof r);
  out.merkmal = merkmal[0] - '0';
  r.BankCode.set(static_cast<std::int32_t>(StrToNum(code)));
  r.BankName.assign(TrimStr(Cut(Field(line, 10, 58), sizeof r.BankName.chars)));
  r.PostalCode.assign(TrimStr(Field(line, 68, 5)));
  r.Place.assign(TrimStr(Cut(Field(line, 73, 35), sizeof r.Place.chars)));
  r.ShortName.assign(TrimStr(Field(line, 108, 27)));
  const std::string bic = TrimStr(Field(line, 140, 11));
  CheckBic(bic, warnings);
  r.Bic.assign(bic);
  r.MethodCode.assign(method);
  r.MethodNumber.set(static_cast<std::uint16_t>(methodNumber));
  r.ChangeCode = change[0];
  r.DeletionFlag = deletion == "1" ? 1 : 0;
  r.SuccessorBankCode.set(static_cast<std::int32_t>(StrToNum(successor)));
  // Only the first four of the six rule digits are stored; "000101" gives "0001", that is 1.
  r.IbanRule.set(static_cast<std::uint16_t>(StrToNum(ibanRule.substr(0, 4))));
  r.Country = kBankCountryGermany;
  return true;
}

bool ParseAustrianLine(std::string_view line, BankRecord& out, std::string& error, std::vector<std::string>& warnings) {
  const std::vector<std::string_view> f = SplitSemicolons(line);
  if (f.size() != 5) {
    error = "line has " + std::to_string(f.size()) + " fields, expected 5 (bank code;name;postal code;place;BIC)";
    return false;
  }
  const std::string code = TrimStr(f[0]);
  // Exactly five digits after trimming, not all zeros.
  if (code.size() != 5 || !IsDigits(code) || code == "00000") {
    error = "bank code " + Quoted(code) + " is not a 5-digit number";
    return false;
  }
  std::string name;
  std::string place;
  if (!Utf8ToCp1252(TrimStr(f[1]), name) || !Utf8ToCp1252(TrimStr(f[3]), place)) {
    error = "text is not UTF-8 or holds a character outside Windows-1252";
    return false;
  }
  const std::string postal = TrimStr(f[2]);
  if (postal.size() > 5) {
    error = "postal code " + Quoted(postal) + " is longer than 5 characters";
    return false;
  }
  const std::string bic = TrimStr(f[4]);
  CheckBic(bic, warnings);
  std::memset(&out, 0, sizeof out);
  out.BankCode.set(static_cast<std::int32_t>(StrToNum(code)));
  // The one name field fills both ShortName and BankName, each cut to its own capacity.
  out.ShortName.assign(TrimStr(Cut(name, sizeof out.ShortName.chars)));
  out.BankName.assign(TrimStr(Cut(name, sizeof out.BankName.chars)));
  out.PostalCode.assign(postal);
  out.Place.assign(TrimStr(Cut(place, sizeof out.Place.chars)));
  out.Bic.assign(bic);
  // Fields this format has no column for (method, change code, successor, IBAN rule) stay zero
  // from the memset.
  out.Country = kBankCountryAustria;
  return true;
}

bool ParseCountryLine(std::string_view line, CountryEntry& out, std::string& error) {
  const std::vector<std::string_view> f = SplitSemicolons(line);
  if (f.size() != 5) {
    error = "line has " + std::to_string(f.size()) + " fields, expected 5 (code;name_de;iban_length;sepa;example_iban)";
    return false;
  }
  // The code is compared untrimmed, so " DE" is refused.
  const std::string_view code = f[0];
  if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z') {
    error = "country code " + Quoted(code) + " is not two upper-case letters";
    return false;
  }
  std::string name;
  if (!Utf8ToCp1252(f[1], name) || name.empty() || name.size() > 30) {
    error = "country name " + Quoted(f[1]) + " is empty, longer than 30 characters or not Windows-1252";
    return false;
  }
  // A non-numeric length becomes 0 and so fails the range check below.
  const std::int64_t length = IsDigits(f[2]) ? StrToNum(f[2]) : 0;
  if (length < 5 || length > 34) {
    error = "IBAN length " + Quoted(f[2]) + " is not a number from 5 to 34";
    return false;
  }
  if (f[3] != "0" && f[3] != "1") {
    error = "SEPA mark " + Quoted(f[3]) + " is neither 0 nor 1";
    return false;
  }
  if (f[4].size() > 76) {
    error = "example IBAN is longer than 76 characters";
    return false;
  }
  out = MakeCountryEntry(code, name, static_cast<int>(length), f[3] == "1", f[4]);
  return true;
}

bool DateFromFileName(std::string_view path, DateNumber& out) {
  // Only '/' counts as a directory separator.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The first "YYYY_MM_DD" in the name.
  for (std::size_t i = 0; i + 10 <= name.size(); ++i) {
    const std::string_view s = name.substr(i, 10);
    if (s[4] != '_' || s[7] != '_') continue;
    std::string iso(s);
    iso[4] = '-';
    iso[7] = '-';
    if (ParseIsoDate(iso, out)) return true;
  }
  return false;
}

DateNumber DefaultValidUntil(DateNumber from) {
  const CivilDate c = CivilFromDate(from);
  int year = c.year;
  // Three months on, wrapping past December: month 11 becomes month 2 of the next year.
  unsigned month = c.month + 3;
  if (month > 12) {
    month -= 12;
    ++year;
  }
  // A day the target month does not have falls back to its last day.
  unsigned day = c.day;
  while (day > 28 && DateFromCivil(year, month, day) == kNoDate) --day;
  return DateFromCivil(year, month, day) - 1;
}

}  // namespace tessaro::mkdata
