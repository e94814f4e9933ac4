#include "convert/dk_record.hpp"

#include <cstring>

#include "convert/erg_code.hpp"
#include "support/digits.hpp"
#include "support/fields.hpp"
#include "support/text.hpp"

namespace tessaro {

const std::array<DkField, kDkFieldCount + 1> kDkFields = {{
    {0, 0},
    {1, 2},     // 1 country code
    {3, 5},     // 2 carried through
    {8, 30},    // 3 carried through
    {38, 11},   // 4 carried through
    {49, 4},    // 5 carried through
    {53, 8},    // 6 bank code
    {61, 10},   // 7 account
    {71, 20},   // 8 carried through
    {91, 11},   // 9 BIC
    {102, 4},   // 10 IBAN characters 1 to 4
    {106, 8},   // 11 IBAN characters 5 to 12
    {114, 10},  // 12 IBAN characters 13 to 22
    {124, 20},  // 13 reserve
    {144, 2},   // 14 result code
}};

namespace {

enum class CsvKind : std::uint8_t {
  kQuoted,     // delimiter, trimmed text, delimiter; nothing when empty
  kQuotedRaw,  // as kQuoted, but the text as stored (a blank field is written as its blanks)
  kBare,       // trimmed text without delimiters
  kIban,       // fields 10, 11 and 12 joined into one quoted field
};

struct CsvColumn {
  std::uint8_t field;
  CsvKind kind;
};

// The 12 fields of a CSV result line.
constexpr std::array<CsvColumn, 12> kCsvColumns = {{
    {kDkCountry, CsvKind::kQuoted},
    {kDkCarried2, CsvKind::kQuotedRaw},
    {kDkCarried3, CsvKind::kQuotedRaw},
    {kDkCarried4, CsvKind::kQuoted},
    {kDkCarried5, CsvKind::kQuoted},
    {kDkBankCode, CsvKind::kBare},
    {kDkAccount, CsvKind::kBare},
    {kDkCarried8, CsvKind::kQuoted},
    {kDkBic, CsvKind::kQuoted},
    {kDkIbanCountry, CsvKind::kIban},
    {kDkReserve, CsvKind::kQuoted},
    {kDkErgCode, CsvKind::kBare},
}};

}  // namespace

int SplitDkRecord(ConversionContext& ctx, LineFormat format, std::string_view line) {
  FieldBuffer& f = ctx.fields;
  if (format == LineFormat::kCsv) {
    const FieldSyntax syntax = ParseFieldFormat(FieldFormat(ctx.schnitt));
    std::string_view rest = line;
    for (int k = 1; k <= kDkCsvRequestFields && !IsBlank(rest); ++k) {
      // Fields 2 and 3 are carried through with their blanks.
      const bool raw = k == kDkCarried2 || k == kDkCarried3;
      std::string& field = f[static_cast<std::size_t>(k)];
      CutNextField(syntax, rest, raw, field);
      if (field.size() > kDkCsvFieldLimit) field.resize(kDkCsvFieldLimit);
    }
    return kDkFieldCount;
  }
  for (int n = 1; n <= kDkFieldCount; ++n) {
    const DkField d = kDkFields[static_cast<std::size_t>(n)];
    std::string& out = f[static_cast<std::size_t>(n)];
    out.assign(Mid(line, d.position, d.width));
    out.resize(d.width, ' ');
  }
  return kDkFieldCount;
}

std::string BankCodeForDerivation(std::string_view field) {
  const std::string_view entry = TrimView(field);
  return IsBankCodeEntry(entry) ? CutLeadingZeros(entry) : std::string(entry);
}

std::string AccountForDerivation(std::string_view field) {
  std::string account;
  if (!AccountEntryTo10(field, account)) account.assign(TrimView(field));
  return account;
}

void ConvertDkRecord(ConversionContext& ctx) {
  FieldBuffer& f = ctx.fields;
  const std::string bankCode = BankCodeForDerivation(f[kDkBankCode]);
  const std::string account = AccountForDerivation(f[kDkAccount]);
  ctx.country.homeCountry = kHomeGermany;

  ClearResult(ctx.derivation);
  ctx.deriver->Derive(ctx.country, bankCode, account, ctx.derivation);
  const ErgOutcome erg = ErgCodeFromStatus(ctx.derivation.status());

  if (!erg.stop) {
    const std::string bic = TrimStr(ctx.derivation.Bic.view());
    const std::string_view iban = ctx.derivation.Iban.view();
    AssignPadded(f[kDkBic], bic, kDkFields[kDkBic].width);
    AssignPadded(f[kDkIbanCountry], Mid(iban, 1, 4), kDkFields[kDkIbanCountry].width);
    AssignPadded(f[kDkIbanBank], Mid(iban, 5, 8), kDkFields[kDkIbanBank].width);
    AssignPadded(f[kDkIbanAccount], Mid(iban, 13, 10), kDkFields[kDkIbanAccount].width);
    f[kDkReserve].assign(kDkFields[kDkReserve].width, ' ');
  }
  f[kDkErgCode].assign(erg.code);
  ctx.ergCode.assign(erg.code);
}

void AppendDkRecord(const ConversionContext& ctx, LineFormat format, std::string& out) {
  const FieldBuffer& f = ctx.fields;
  if (format == LineFormat::kFixedLength) {
    for (int n = 1; n <= kDkFieldCount; ++n) {
      const DkField d = kDkFields[static_cast<std::size_t>(n)];
      const std::string& text = f.at(static_cast<std::size_t>(n));
      const std::size_t keep = std::min<std::size_t>(text.size(), d.width);
      out.append(text, 0, keep);
      out.append(d.width - keep, ' ');
    }
    return;
  }

  // The line is written through a pointer into room made for the longest it can get (every
  // field as stored, with two delimiters and a separator), then cut to what was written.
  const Schnitt& s = ctx.schnitt;
  std::size_t room = 0;
  for (const CsvColumn& c : kCsvColumns) room += f.at(c.field).size() + 3;
  room += f.at(kDkIbanBank).size() + f.at(kDkIbanAccount).size();
  const std::size_t start = out.size();
  out.resize(start + room);
  char* to = out.data() + start;
  auto put = [&to](std::string_view text) {
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
    to += text.size();
  };
  auto delimiter = [&] {
    if (s.hasDelimiter) *to++ = s.delimiter;
  };
  bool first = true;
  for (const CsvColumn& c : kCsvColumns) {
    if (!first && s.hasSeparator) *to++ = s.separator;
    first = false;
    const std::string& stored = f.at(c.field);
    const std::string_view trimmed = TrimView(stored);
    switch (c.kind) {
      case CsvKind::kQuoted:
        if (!trimmed.empty()) {
          delimiter();
          put(trimmed);
          delimiter();
        }
        break;
      case CsvKind::kQuotedRaw:
        if (trimmed.empty()) {
          put(stored);
        } else {
          delimiter();
          put(stored);
          delimiter();
        }
        break;
      case CsvKind::kBare: put(trimmed); break;
      case CsvKind::kIban:
        // Field 10 empty: fields 11 and 12 as they are, without delimiters.
        if (!trimmed.empty()) delimiter();
        put(trimmed);
        put(TrimView(f.at(kDkIbanBank)));
        put(TrimView(f.at(kDkIbanAccount)));
        if (!trimmed.empty()) delimiter();
        break;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string JoinDkRecord(const ConversionContext& ctx, LineFormat format) {
  std::string out;
  AppendDkRecord(ctx, format, out);
  return out;
}

}  // namespace tessaro
