// convert-dk and convert-free: the file conversions without a window, for scripts, tests and
// large files (several threads, or a filter from standard input to standard output).
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <optional>

#include "bankdir/bank_data.hpp"
#include "cli.hpp"
#include "convert/check_hin.hpp"
#include "app/data_deriver.hpp"
#include "convert/file_run.hpp"
#include "convert/free_format.hpp"
#include "convert/line_io.hpp"
#include "convert/parallel_dk.hpp"
#include "convert/poslen.hpp"
#include "convert/spreadsheet_damage.hpp"
#include "json.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"

namespace tessaro::cli {

namespace {

// The detection reads the first lines of the input; they are kept so that the conversion can
// read them again (only the first 20 non-empty lines are looked at, so this is ample).
constexpr std::size_t kDetectionLimit = std::size_t{16} << 20;

// Parses the whole text as a decimal int within low..high. Trailing characters, an empty text,
// overflow or a value out of range throw a UsageError naming the option; for --bank (1..255), both
// "12x" and "0" are refused.
int Number(const std::string& text, int low, int high, const std::string& what) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
    throw UsageError{what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high)};
  return v;
}

std::string Required(const ParsedArgs& p, const std::string& name) {
  const auto v = p.Get(name);
  if (!v) throw UsageError{"missing " + name};
  return *v;
}

// A separator or delimiter option: one character, or a name.
char OneChar(const std::string& value, const std::string& what) {
  // The name "tab" stands for a TAB character; any other value must be exactly one character.
  if (value == "tab") return '\t';
  if (value.size() != 1) throw UsageError{what + " takes one character or tab"};
  return value[0];
}

const char* ErrorText(RunError e) {
  switch (e) {
    case RunError::kNone: return "";
    case RunError::kInputOpen: return "the input file cannot be read (missing, unreadable or a directory)";
    case RunError::kOutputCreate: return "the output file cannot be created";
    case RunError::kSameFile: return "the output file is the input file; nothing was written";
    case RunError::kRead: return "a read error ended the input early";
    case RunError::kWrite: return "a write error: the output is incomplete";
    case RunError::kCancelled: return "the run was cancelled";
    case RunError::kNoThreads: return "the worker threads could not be started";
    case RunError::kConversionFailed: return "the conversion failed unexpectedly: the output is incomplete";
    case RunError::kNotRequestFile: return "the input is neither a CSV nor a fixed-length request file";
  }
  // Reached only for a value outside the listed enumerators.
  return "failed";
}

// --encoding: the input's encoding as given, or found from its beginning when not given.
EncodingChoice EncodingOption(const ParsedArgs& p) {
  // Without --encoding the encoding is detected; any spelling other than cp1252 or utf8 is a usage
  // error.
  const auto v = p.Get("--encoding");
  if (!v) return EncodingChoice::kDetect;
  if (*v == "cp1252") return EncodingChoice::kCp1252;
  if (*v == "utf8") return EncodingChoice::kUtf8;
  throw UsageError{"--encoding takes cp1252 or utf8"};
}

void PrintError(const char* command, RunError e) { std::fprintf(stderr, "tessaro-cli %s: %s\n", command, ErrorText(e)); }

constexpr SpreadsheetDamage kDamageKinds[] = {SpreadsheetDamage::kScientificNotation, SpreadsheetDamage::kDecimalTail,
                                              SpreadsheetDamage::kLongAccount};

// {"scientific_notation":{"count":N,"lines":[...]},...}: every kind, also when none was seen,
// so that a script finds the same keys in every summary.
std::string DamageJson(const DamageReport& report) {
  std::string json = "{";
  for (const SpreadsheetDamage kind : kDamageKinds) {
    const DamageTally& t = report.of(kind);
    // Every kind except the first is preceded by a comma, because only then does the text hold
    // more than the opening brace.
    if (json.size() > 1) json += ',';
    json += JsonString(DamageKey(kind)) + ":{\"count\":" + std::to_string(t.count) + ",\"lines\":[";
    for (std::size_t i = 0; i < t.firstLines.size(); ++i) {
      if (i > 0) json += ',';
      json += std::to_string(t.firstLines[i]);
    }
    json += "]}";
  }
  return json + "}";
}

const char* DamageText(SpreadsheetDamage kind) {
  switch (kind) {
    case SpreadsheetDamage::kScientificNotation: return "a bank code or account in scientific notation";
    case SpreadsheetDamage::kDecimalTail: return "a bank code or account with a decimal tail";
    case SpreadsheetDamage::kLongAccount: return "an account of more than 10 digits";
  }
  return "";
}

// One line on standard error for each kind of spreadsheet damage the run saw.
void PrintDamage(const char* command, const DamageReport& report) {
  for (const SpreadsheetDamage kind : kDamageKinds) {
    const DamageTally& t = report.of(kind);
    // Kinds never seen print nothing here, unlike the JSON summary, which lists every kind.
    if (t.count == 0) continue;
    std::string lines;
    for (const std::uint64_t n : t.firstLines) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
    std::fprintf(stderr, "tessaro-cli %s: warning: %llu line(s) with %s, damaged by a spreadsheet? (%s %s%s)\n",
                 command, static_cast<unsigned long long>(t.count), DamageText(kind),
                 t.firstLines.size() == 1 ? "line" : "lines", lines.c_str(), t.count > t.firstLines.size() ? ", ..." : "");
  }
}

}  // namespace

// Builds the field layout from the options, opens the data set and converts IN to OUT with
// DoConvert. It then prints the JSON summary on standard output, and any damage warnings and run
// error on standard error. Only a run error makes the exit code 1.
int CmdConvertFree(const Args& args, Output& out) {
  const ParsedArgs p = ParseArgs(
      args, {"--sep", "--qual", "--bank", "--account", "--bic", "--iban", "--code", "--fields", "--data", "--encoding"},
      {"--header"});
  // Exactly three positional arguments are required, and the first must be csv or sdf.
  if (p.positional.size() != 3 || (p.positional[0] != "csv" && p.positional[0] != "sdf"))
    throw UsageError{"convert-free needs csv|sdf IN OUT"};
  const bool csv = p.positional[0] == "csv";
  const std::string& in = p.positional[1];
  const std::string& outPath = p.positional[2];

  Schnitt s;
  if (csv) {
    const std::string sep = Required(p, "--sep");
    // "none" is accepted for --qual, meaning no text delimiter, but not for --sep.
    if (sep == "none") throw UsageError{"--sep none: a delimited file needs a separator"};
    s.separator = OneChar(sep, "--sep");
    const std::string qual = Required(p, "--qual");
    s.hasDelimiter = qual != "none";
    if (s.hasDelimiter) s.delimiter = OneChar(qual, "--qual");
    // Bank and account places start at 1, while bic, iban and code may be 0. Every place is at
    // most 255, so it fits its uint8_t field.
    s.bankPlace = static_cast<std::uint8_t>(Number(Required(p, "--bank"), 1, 255, "--bank"));
    s.accountPlace = static_cast<std::uint8_t>(Number(Required(p, "--account"), 1, 255, "--account"));
    s.bicPlace = static_cast<std::uint8_t>(Number(Required(p, "--bic"), 0, 255, "--bic"));
    s.ibanPlace = static_cast<std::uint8_t>(Number(Required(p, "--iban"), 0, 255, "--iban"));
    s.codePlace = static_cast<std::uint8_t>(Number(Required(p, "--code"), 0, 255, "--code"));
    RaiseFieldCount(s, static_cast<unsigned>(Number(Required(p, "--fields"), 1, 255, "--fields")));
  } else {
    // These three options describe delimited files only, so giving them with sdf is refused rather
    // than ignored.
    for (const char* name : {"--sep", "--qual", "--fields"})
      if (p.Has(name)) throw UsageError{std::string(name) + " is for csv only"};
    // The fixed-length layout starts from what SchnittFromSelections returns. Only the options
    // actually given then replace a place and a length.
    s = SchnittFromSelections(SdfSelections(nullptr), 0, Schnitt{});
    struct Item {
      const char* option;
      std::uint8_t* place;
      std::uint8_t* length;
      int lowPlace;
    };
    const Item items[] = {{"--bank", &s.bankPlace, &s.bankLength, 1},
                          {"--account", &s.accountPlace, &s.accountLength, 1},
                          {"--bic", &s.bicPlace, &s.bicLength, 0},
                          {"--iban", &s.ibanPlace, &s.ibanLength, 0},
                          {"--code", &s.codePlace, &s.codeLength, 0}};
    for (const Item& item : items) {
      const auto v = p.Get(item.option);
      if (!v) continue;
      // The value is split at the first colon, so "--bank 10:8" sets place 10 and length 8. A
      // missing colon, an empty part or a length outside 1..50 is refused.
      const std::size_t colon = v->find(':');
      if (colon == std::string::npos) throw UsageError{std::string(item.option) + " takes POS:LEN"};
      *item.place = static_cast<std::uint8_t>(Number(v->substr(0, colon), item.lowPlace, 255, item.option));
      *item.length = static_cast<std::uint8_t>(Number(v->substr(colon + 1), 1, 50, item.option));
    }
  }

  BankData data(DataDirectory(p));
  if (!OpenDataSet(data, "convert-free")) return kExitFailure;
  DataDeriver deriver(data);
  ConversionContext ctx(deriver);
  ctx.schnitt = s;
  ctx.firstLineIsHeader = p.Has("--header");
  ctx.encoding = EncodingOption(p);
  const RunOutcome outcome = DoConvert(ctx, csv ? LineFormat::kCsv : LineFormat::kFixedLength, in, outPath, nullptr);
  out.Line(JsonObject()
               .Bool("result", outcome.result())
               .Int("record_count", static_cast<std::int64_t>(outcome.records))
               .Raw("edition", EditionJsonValue(data))
               .Raw("warnings", DamageJson(outcome.damage))
               .str());
  // Standard output is flushed before the warnings and the error go to standard error.
  out.Flush();
  PrintDamage("convert-free", outcome.damage);
  if (outcome.error != RunError::kNone) {
    PrintError("convert-free", outcome.error);
    return kExitFailure;
  }
  return kExitOk;
}

// Converts a request file, or standard input, to OUT or standard output. The variant comes from
// --format or is detected from the first lines, and the run uses 1 to kMaxParallelWorkers threads.
// Errors are reported on standard error and end with exit 1.
int CmdConvertDk(const Args& args, Output& out) {
  const ParsedArgs p = ParseArgs(args, {"--format", "--threads", "--data", "--encoding"}, {"--header"});
  if (p.positional.size() != 2) throw UsageError{"convert-dk needs IN OUT (- for standard input or output)"};
  const std::string& inPath = p.positional[0];
  const std::string& outPath = p.positional[1];
  std::optional<LineFormat> format;  // none: detected from the first lines
  if (const auto f = p.Get("--format")) {
    if (*f == "csv") format = LineFormat::kCsv;
    else if (*f == "sdf") format = LineFormat::kFixedLength;
    else throw UsageError{"--format takes csv or sdf"};
  }
  // One thread is used unless --threads is given.
  const int threads = p.Get("--threads") ? Number(*p.Get("--threads"), 1, kMaxParallelWorkers, "--threads") : 1;
  const EncodingChoice encoding = EncodingOption(p);

  const bool fromStdin = inPath == "-";
  const bool toStdout = outPath == "-";
  // The paths are compared only when both are real paths, and before the output is created, so
  // nothing is created when they match.
  if (!fromStdin && !toStdout && SameFile(inPath, outPath)) {
    PrintError("convert-dk", RunError::kSameFile);
    return kExitFailure;
  }
  // Standard input is descriptor 0. A failed open is reported before the data set is looked at.
  FdSource fileIn = fromStdin ? FdSource(0) : FdSource::OpenFile(inPath);
  if (!fileIn.ok()) {
    PrintError("convert-dk", RunError::kInputOpen);
    return kExitFailure;
  }
  BankData data(DataDirectory(p));
  if (!OpenDataSet(data, "convert-dk")) return kExitFailure;

  // Without --format the variant is found as batch mode finds it, from the first lines, and the
  // stream is then read again from its start; with --format the input is read as it is.
  ReplaySource replay(fileIn, kDetectionLimit);
  // The file itself is the source unless detection runs below. The replay source above was given
  // kDetectionLimit, 16 << 20 = 16,777,216 bytes, to keep what the detection reads.
  ByteSource* source = &fileIn;
  if (!format) {
    // No detected format means the input is neither a CSV nor a fixed-length request file.
    format = CheckHinLines(replay).format();
    if (!format) {
      PrintError("convert-dk", RunError::kNotRequestFile);
      return kExitFailure;
    }
    // Rewinding lets the conversion read again the lines the detection has already consumed.
    replay.Rewind();
    source = &replay;
  }
  // The output is created only after the input, the data set and the format are all settled, so an
  // earlier failure leaves no output file behind.
  FdSink fileOut = toStdout ? FdSink(1) : FdSink::CreateFile(outPath);
  if (!fileOut.ok()) {
    PrintError("convert-dk", RunError::kOutputCreate);
    return kExitFailure;
  }

  RunHooks hooks;
  // Progress goes to standard error only when it is a terminal, so a redirected error stream gets
  // no carriage-return updates.
  const bool progress = ::isatty(2) != 0;
  if (progress) {
    hooks.progress = [](std::uint64_t done, std::uint64_t total) {
      // With a known size the percentage is done * 100 / total, so 512 of 2048 bytes shows 25 %.
      // Standard input has a total of 0 and shows the byte count instead.
      if (total > 0) std::fprintf(stderr, "\rconverted %3d %%", static_cast<int>(done * 100 / total));
      else std::fprintf(stderr, "\rconverted %llu bytes", static_cast<unsigned long long>(done));
    };
  }
  ParallelOptions options;
  options.threads = threads;
  options.firstLineIsHeader = p.Has("--header");
  options.encoding = encoding;
  const std::uint64_t total = fromStdin ? 0 : FileSizeOf(inPath);
  const RunOutcome outcome = ConvertDkParallel(*source, fileOut, *format, BatchSchnitt(), DataDeriverFactory(data),
                                               options, total, progress ? &hooks : nullptr);
  if (progress) std::fprintf(stderr, "\n");
  // Standard output is never closed here and counts as closed. A failed close of a file turns an
  // otherwise clean run into a write error, but an earlier run error is kept.
  const bool closed = toStdout || fileOut.Close();
  const RunError error = outcome.error == RunError::kNone && !closed ? RunError::kWrite : outcome.error;
  // A partial output file is removed when LeavesIncompleteOutput says the error leaves one; output
  // already written to standard output cannot be taken back.
  if (!toStdout && LeavesIncompleteOutput(error)) RemoveIncompleteOutput(outPath);
  // When the converted lines go to standard output, the JSON summary is left out so that it does
  // not mix into them.
  if (!toStdout)
    out.Line(JsonObject()
                 .Bool("result", outcome.result() && error == RunError::kNone)
                 .Int("record_count", static_cast<std::int64_t>(outcome.records))
                 .Utf8("format", *format == LineFormat::kCsv ? "csv" : "sdf")
                 .Raw("edition", EditionJsonValue(data))
                 .Raw("warnings", DamageJson(outcome.damage))
                 .str());
  // Flushed before the warnings and the error reach standard error, as in convert-free.
  out.Flush();
  PrintDamage("convert-dk", outcome.damage);
  if (error != RunError::kNone) {
    PrintError("convert-dk", error);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace tessaro::cli
