/*
 * Converts customers' delimited (CSV) or fixed-position (SDF) lines. DoConvertStream probes the
 * input's encoding, marks the output when needed and runs ConvertLines with a lambda that handles
 * each line. A CSV line is reduced, cut into the context's field buffer by FillTextFeld, changed
 * in place by ConvertFreeRecord and written out by AppendFreeCsvLine. An SDF line is reduced with
 * blanks and patched by MakeSDFBICIBAN. Both paths derive through Derive, which also sets
 * ctx.derivation and ctx.ergCode, so the context holds each line's state and is reused for the
 * next line.
 */
#include "convert/free_format.hpp"

#include "convert/file_run.hpp"
#include "convert/input_encoding.hpp"

#include "convert/dk_record.hpp"
#include "convert/erg_code.hpp"
#include "platform/paths.hpp"
#include "support/digits.hpp"
#include "support/fields.hpp"
#include "support/files.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Bank code and account fields are cut to this many characters before they are prepared for
// derivation.
constexpr std::size_t kFreeCodeFieldLimit = 80;

// bic is a copy, but iban views ctx.derivation and code views the result code table, so iban is
// valid only until the next derivation on the same context.
struct FreeResult {
  std::string bic;
  std::string_view iban;
  std::string_view code;
};

// Derives for bank code and account and applies the conversions' result code rules: after a
// stopping code BIC and IBAN stay empty.
FreeResult Derive(ConversionContext& ctx, const std::string& bankCode, const std::string& account) {
  // Cleared first so that no value from the previous line's derivation is left in this one.
  ClearResult(ctx.derivation);
  ctx.deriver->Derive(ctx.country, bankCode, account, ctx.derivation);
  const ErgOutcome erg = ErgCodeFromStatus(ctx.derivation.status());
  ctx.ergCode.assign(erg.code);
  FreeResult r;
  r.code = erg.code;
  // A stopping code leaves BIC and IBAN empty. For example, a status with only kBankUnknown set
  // gives code "10" with empty BIC and IBAN.
  if (!erg.stop) {
    r.bic = TrimStr(ctx.derivation.Bic.view());
    r.iban = TrimView(ctx.derivation.Iban.view());
  }
  return r;
}

}  // namespace

int FillTextFeld(ConversionContext& ctx, std::string_view line) {
  const FieldSyntax syntax = ParseFieldFormat(FieldFormat(ctx.schnitt));
  std::string_view rest = line;
  int count = 0;
  // Fields are numbered from 1, so count is increased before the cut. The loop ends at kMaxFields,
  // or when the rest of the line is blank, which leaves trailing empty fields uncounted.
  while (count < static_cast<int>(kMaxFields) && !IsBlank(rest)) {
    ++count;
    CutNextField(syntax, rest, true, ctx.fields[static_cast<std::size_t>(count)]);
  }
  return count;
}

int ConvertFreeRecord(ConversionContext& ctx) {
  const Schnitt& s = ctx.schnitt;
  FieldBuffer& f = ctx.fields;
  const std::string bankCode = BankCodeForDerivation(Cut(f.at(s.bankPlace), kFreeCodeFieldLimit));
  const std::string_view accountField = Cut(f.at(s.accountPlace), kFreeCodeFieldLimit);
  SetHomeCountryByBankCode(ctx.country, bankCode);
  // Once SetHomeCountryByBankCode has set the country, an Austrian account goes through
  // AccountTo11 on the trimmed field and any other account through AccountForDerivation.
  const std::string account = ctx.country.homeCountry == kHomeAustria ? AccountTo11(TrimView(accountField))
                                                                      : AccountForDerivation(accountField);

  const FreeResult r = Derive(ctx, bankCode, account);
  // A place of 0 means the Schnitt has no field for that value, and nothing is written.
  if (s.bicPlace != 0) f[s.bicPlace].assign(r.bic);
  if (s.ibanPlace != 0) f[s.ibanPlace].assign(r.iban);
  if (s.codePlace != 0) f[s.codePlace].assign(r.code);
  // The Schnitt's field count is returned, not the number of fields parsed, so every written line
  // has the same number of fields.
  return s.fieldCount;
}

void AppendFreeCsvLine(const ConversionContext& ctx, int count, std::string& out) {
  const Schnitt& s = ctx.schnitt;
  for (int n = 1; n <= count; ++n) {
    // The separator goes only between fields and the delimiter wraps every field. For example, the
    // fields a and an empty one with ';' and '"' give "a";"".
    if (n > 1 && s.hasSeparator) out.push_back(s.separator);
    if (s.hasDelimiter) out.push_back(s.delimiter);
    out.append(ctx.fields.at(static_cast<std::size_t>(n)));
    if (s.hasDelimiter) out.push_back(s.delimiter);
  }
}

std::string MakeSDFBICIBAN(ConversionContext& ctx, std::string_view line) {
  const Schnitt& s = ctx.schnitt;
  const std::string bankCode = BankCodeForDerivation(Mid(line, s.bankPlace, s.bankLength));
  const std::string account = AccountForDerivation(Mid(line, s.accountPlace, s.accountLength));
  // Unlike ConvertFreeRecord, the country is not taken from the bank code.
  ctx.country.homeCountry = kHomeGermany;
  const FreeResult r = Derive(ctx, bankCode, account);

  struct Area {
    std::uint8_t place;
    std::uint8_t length;
    std::string_view text;
  };
  const Area areas[] = {{s.bicPlace, s.bicLength, r.bic}, {s.ibanPlace, s.ibanLength, r.iban}, {s.codePlace, s.codeLength, r.code}};

  std::string out(line);
  std::size_t width = out.size();
  for (const Area& a : areas)
    if (a.place != 0) width = std::max<std::size_t>(width, std::size_t{a.place} + a.length - 1);
  out.resize(width, ' ');
  // In this order, so that a later area overwrites an earlier one where they overlap.
  for (const Area& a : areas) {
    if (a.place == 0 || a.length == 0) continue;
    // Text longer than its area is cut, and shorter text is padded with blanks so that the area's
    // old contents are fully overwritten. For example, code "10" in an area of 4 gives "10" and
    // two blanks.
    const std::size_t keep = std::min<std::size_t>(a.text.size(), a.length);
    char* at = out.data() + (a.place - 1);
    std::copy_n(a.text.data(), keep, at);
    std::fill_n(at + keep, a.length - keep, ' ');
  }
  return out;
}

RunOutcome DoConvertStream(ConversionContext& ctx, LineFormat format, ByteSource& in, ByteSink& out,
                           std::uint64_t total, const RunHooks* hooks) {
  // The probe's bytes are kept so they can be replayed; the lines are then read from the start, or
  // from just after a byte order mark.
  ReplaySource probed(in, kEncodingProbeBytes);
  InputEncoding encoding;
  // When writing the byte order mark fails, the run ends before any line is read.
  if (!ProbeAndMarkOutput(probed, out, encoding, ctx.encoding)) return RunOutcome::Failed(RunError::kWrite);
  ctx.damage = DamageReport{};
  const Schnitt& s = ctx.schnitt;
  // The separator and delimiter are reserved so that no placeholder byte can be taken for a field
  // boundary when the line is cut.
  std::string reserved;
  if (s.hasSeparator) reserved.push_back(s.separator);
  if (s.hasDelimiter) reserved.push_back(s.delimiter);
  Utf8LineCodec utf8(reserved);
  // This holds for UTF-8 with or without a mark, whether detected or told.
  const bool fromUtf8 = encoding != InputEncoding::kCp1252;
  RunOutcome outcome = ConvertLines(
      probed, out, total, hooks,
      [&](std::uint64_t lineNumber, std::string_view raw, std::string& buf) {
        ctx.fields.Clear();
        // A UTF-8 line is decoded and reduced in one step and its result encoded back.
        std::string& result = fromUtf8 ? utf8.result : buf;
        if (fromUtf8) result.clear();
        const std::size_t before = result.size();
        if (format == LineFormat::kCsv) {
          if (fromUtf8) utf8.Decode(raw, false, ctx.line);
          else AssignValidChars(ctx.line, raw);
          FillTextFeld(ctx, ctx.line);
          // Damage is inspected on the fields as read, before the conversion overwrites them.
          ctx.damage.Inspect(lineNumber, ctx.fields.at(s.bankPlace), ctx.fields.at(s.accountPlace));
          AppendFreeCsvLine(ctx, ConvertFreeRecord(ctx), result);
        } else {
          // Blanks in place of invalid characters keep bank code and account at their positions.
          if (fromUtf8) utf8.Decode(raw, true, ctx.line);
          else AssignBlankedInvalidChars(ctx.line, raw);
          ctx.damage.Inspect(lineNumber, Mid(ctx.line, s.bankPlace, s.bankLength),
                             Mid(ctx.line, s.accountPlace, s.accountLength));
          result.append(MakeSDFBICIBAN(ctx, ctx.line));
        }
        if (fromUtf8) utf8.Encode(result, buf);
        // A line that produced no output gets no line end, yet it still counts as processed.
        if (result.size() != before) buf.append("\r\n");
        return true;  // every processed line counts, written or not
      },
      ctx.firstLineIsHeader);
  // Damage is added after the loop, so a cancelled or failed run still reports what it found.
  outcome.AddDamage(ctx.damage);
  return outcome;
}

RunOutcome DoConvert(ConversionContext& ctx, LineFormat format, const std::string& inputPath,
                     const std::string& outputPath, const RunHooks* hooks) {
  // Capturing by reference is sound because ConvertFiles calls the conversion directly, before
  // DoConvert returns.
  return ConvertFiles(inputPath, outputPath, [&](ByteSource& in, ByteSink& out, std::uint64_t size) {
    return DoConvertStream(ctx, format, in, out, size, hooks);
  });
}

}  // namespace tessaro
