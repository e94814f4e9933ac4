// Building a data directory: every source is parsed completely before anything is written,
// then the four files go to temporary names in the output directory and are renamed only
// when all of them are complete.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "bankdir/bank_data.hpp"
#include "bankdir/keys.hpp"
#include "isam/fileblock_writer.hpp"
#include "mkdata.hpp"
#include "support/files.hpp"
#include "support/sha256.hpp"
#include "cli/json.hpp"
#include "support/text.hpp"

namespace tessaro::mkdata {

namespace {

// Reads the file in binary mode, so CR LF pairs reach ForEachLine unchanged. It returns false when
// the file cannot be opened or a read error sets the bad bit; an empty file yields an empty string
// and true.
bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = std::move(s).str();
  return !in.bad();
}

// Calls `handle(lineNumber, line)` for every line (LF or CR LF; the last may lack its end);
// stops at the first false.
template <typename Handle>
bool ForEachLine(const std::string& text, Handle&& handle) {
  // A final newline ends the loop rather than producing an extra empty line. For example,
  // "a\r\nb\n" calls handle(1, "a") and handle(2, "b"). Empty text calls nothing and returns true.
  std::size_t from = 0;
  int number = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!handle(++number, line)) return false;
    from = next;
  }
  return true;
}

// The line is trimmed first, so "   # note" counts as a comment.
bool IsCommentOrBlank(std::string_view line) {
  const std::string t = TrimStr(line);
  return t.empty() || t[0] == '#';
}

std::string Where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// banks and sequences are parallel: index i of both describes the same entry.
struct Sources {
  std::vector<BankRecord> banks;
  std::vector<int> sequences;  // key 1 sequence digit per bank, 0 = no key 1 entry
  std::vector<CountryEntry> countries;
  std::vector<RuleRecord> rules;
};

// Parses every source into sources_ and reports into report_. Write() runs only after every read
// and check has passed, so a bad source leaves the output directory untouched.
class Builder {
 public:
  Builder(const BuildOptions& options, BuildReport& report) : options_(options), report_(report) {}

  // The order matters. SuccessorsResolve must run before ReadAustrian, because it reports each
  // entry against blzPath through lines_, which holds only Bundesbank lines at that point. The
  // first false stops the chain, and report_.error holds its message.
  bool Run() {
    if (!ReadBundesbank() || !SuccessorsResolve() || !ReadAustrian() || !ReadCountries() || !ReadRules() ||
        !Validity())
      return false;
    return Write();
  }

 private:
  // Returning false lets callers write `return Fail(...)`, and inside a ForEachLine handler that
  // same false stops the line loop.
  bool Fail(const std::string& message) {
    report_.error = message;
    return false;
  }

  void Warn(const std::string& path, int line, const std::vector<std::string>& warnings) {
    for (const auto& w : warnings) report_.warnings.push_back(Where(path, line) + "warning: " + w);
  }

  bool Read(const std::string& path, std::string& text) {
    // A directory opens as a stream on some systems and reads as nothing at all.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Fail(path + ": is a directory, not a source file");
    if (!ReadWholeFile(path, text)) return Fail(path + ": cannot read the file");
    // Only sources that were read successfully are listed, in reading order; EditionJson writes
    // them out in that order.
    report_.sources.push_back({std::filesystem::path(path).filename().string(), text.size(), Sha256Hex(text)});
    return true;
  }

  // The sequence digit of the next entry of a bank code; 0 once all of 2..9 are taken.
  bool AddBank(const BankRecord& r, bool main, const std::string& path, int line) {
    const auto key = std::make_pair(r.Country, r.BankCode.get());
    // operator[] creates the entry on first sight of a code, so seen_ holds every parsed (country,
    // code) pair, whether main or branch. SuccessorsResolve relies on this.
    Seen& seen = seen_[key];
    int sequence = 0;
    // A main entry always takes sequence 1. Branches count up from 2: the third branch of a code
    // gets 2 + 2 = 4. Once the branches are used up, the entry is still stored with sequence 0 and
    // gets no key 1 in Write().
    if (main) {
      if (seen.mainLine != 0)
        return Fail(Where(path, line) + "bank code " + std::to_string(r.BankCode.get()) +
                    " has a second main entry (the first is in line " + std::to_string(seen.mainLine) + ")");
      seen.mainLine = line;
      sequence = 1;
    } else if (seen.branches < kMaxSequence - 1) {
      sequence = 2 + seen.branches++;
    }
    sources_.banks.push_back(r);
    sources_.sequences.push_back(sequence);
    lines_.push_back(line);
    return true;
  }

  bool ReadBundesbank() {
    const std::string& path = options_.blzPath;
    std::string text;
    if (!Read(path, text)) return false;
    const bool read = ForEachLine(text, [&](int n, std::string_view line) {
      BankLine parsed;
      std::string error;
      std::vector<std::string> warnings;
      if (!ParseBundesbankLine(line, parsed, error, warnings)) return Fail(Where(path, n) + error);
      Warn(path, n, warnings);
      ++report_.germanEntries;
      // Merkmal 1 marks the main entry of a bank code; every other value is treated as a branch.
      return AddBank(parsed.record, parsed.merkmal == 1, path, n);
    });
    if (!read) return false;
    // An empty or foreign file would replace a working directory with an empty one.
    if (report_.germanEntries == 0) return Fail(path + ": no German bank entry in the file");
    return true;
  }

  // Every successor bank code names an entry of the same file (every Bundesbank edition
  // resolves all of its successors); a derivation would otherwise answer with a bank code that
  // the directory does not know.
  bool SuccessorsResolve() {
    // lines_[i] is a line of blzPath here, because only Bundesbank entries have been added so far.
    for (std::size_t i = 0; i < sources_.banks.size(); ++i) {
      const std::int32_t successor = sources_.banks[i].SuccessorBankCode.get();
      // 0 means the entry has no successor.
      if (successor == 0 || seen_.count({kBankCountryGermany, successor}) != 0) continue;
      return Fail(Where(options_.blzPath, lines_[i]) + "successor bank code " + std::to_string(successor) +
                  " is not in the file");
    }
    return true;
  }

  bool ReadAustrian() {
    const std::string& path = options_.blzAtPath;
    // The Austrian file is optional; without it no Austrian entries are added.
    if (path.empty()) return true;
    std::string text;
    if (!Read(path, text)) return false;
    return ForEachLine(text, [&](int n, std::string_view line) {
      // Austrian lines are always added as main entries, so a bank code that repeats in this file
      // fails in AddBank.
      if (IsCommentOrBlank(line)) return true;
      BankRecord r;
      std::string error;
      std::vector<std::string> warnings;
      if (!ParseAustrianLine(line, r, error, warnings)) return Fail(Where(path, n) + error);
      Warn(path, n, warnings);
      ++report_.austrianEntries;
      return AddBank(r, true, path, n);
    });
  }

  bool ReadCountries() {
    const std::string& path = options_.countriesPath;
    if (path.empty()) return true;
    std::string text;
    if (!Read(path, text)) return false;
    return ForEachLine(text, [&](int n, std::string_view line) {
      // The header must match exactly, apart from a CR that ForEachLine already removed; any other
      // first line fails.
      if (n == 1) {
        if (line == "code;name_de;iban_length;sepa;example_iban") return true;
        return Fail(Where(path, n) + "header is not 'code;name_de;iban_length;sepa;example_iban'");
      }
      // Only empty lines are skipped here; this file has no '#' comments.
      if (line.empty()) return true;
      CountryEntry e;
      std::string error;
      if (!ParseCountryLine(line, e, error)) return Fail(Where(path, n) + error);
      // The table has a fixed number of slots, and a lookup finds only the first entry of a code.
      if (sources_.countries.size() == static_cast<std::size_t>(kCountrySlots))
        return Fail(Where(path, n) + "more than " + std::to_string(kCountrySlots) + " countries (the table has " +
                    std::to_string(kCountrySlots) + " slots)");
      const std::string code(e.CountryCode.view());
      // emplace keeps the first line of a code, so a repeated code is reported together with the
      // line of its first entry.
      const auto [first, added] = countryLines_.emplace(code, n);
      if (!added)
        return Fail(Where(path, n) + "country code '" + code + "' again (first in line " +
                    std::to_string(first->second) + ")");
      sources_.countries.push_back(e);
      ++report_.countries;
      return true;
    });
  }

  bool ReadRules() {
    const std::string& path = options_.rulesPath;
    if (path.empty()) return true;
    std::string text;
    if (!Read(path, text)) return false;
    return ForEachLine(text, [&](int n, std::string_view line) {
      if (IsCommentOrBlank(line)) return true;
      RuleRecord r;
      std::string error;
      if (!ParseRuleLine(line, r, error)) return Fail(Where(path, n) + error);
      sources_.rules.push_back(r);
      ++report_.rules;
      return true;
    });
  }

  // Chooses the validity in this order: an explicit --valid-from (with --valid-until or the
  // default end), then a date taken from the Bundesbank file name. If neither exists, the build
  // goes on with only a warning and writes no validity record.
  bool Validity() {
    DateNumber from = kNoDate;
    DateNumber until = kNoDate;
    if (options_.validFrom) {
      from = *options_.validFrom;
      until = options_.validUntil ? *options_.validUntil : DefaultValidUntil(from);
    } else if (options_.validUntil) {
      return Fail("--valid-until needs --valid-from");
    } else if (DateFromFileName(options_.blzPath, from)) {
      until = DefaultValidUntil(from);
    } else {
      report_.warnings.push_back(options_.blzPath +
                                 ": warning: no --valid-from and no date in the file name; no validity record");
      return true;
    }
    // Equal dates pass, giving a validity of a single day.
    if (until < from) return Fail("the validity ends before it begins");
    report_.validity = true;
    report_.validFrom = from;
    report_.validUntil = until;
    return true;
  }

  bool Write() {
    // With --into, the directory is the root plus the ISO date of validFrom, which is why a
    // validity is required.
    if (!options_.intoRoot.empty()) {
      if (!report_.validity) return Fail("--into needs a validity (--valid-from or a date in the file name)");
      report_.outDir = AddBackslash(options_.intoRoot) + IsoDate(report_.validFrom);
    } else {
      report_.outDir = options_.outDir;
    }
    const std::string& dir = report_.outDir;
    std::error_code ec;
    // The error code is ignored; the is_directory check below decides, which also accepts a
    // directory that already exists.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) return Fail(dir + ": cannot create the output directory");

    // Two keys, and every record is the raw bytes of a BankRecord.
    isam::FileblockWriter bank(2, sizeof(BankRecord));
    for (std::size_t i = 0; i < sources_.banks.size(); ++i) {
      const BankRecord& r = sources_.banks[i];
      const RecordRef ref = bank.AddRecord(std::string_view(reinterpret_cast<const char*>(&r), sizeof r));
      const std::string code = std::to_string(r.BankCode.get());
      // Key 1 (country, code, sequence) is added only for entries that got a sequence; key 2
      // (country, place) is added for every entry.
      if (sources_.sequences[i] > 0) bank.AddKey(1, BankDirectoryKey1(r.Country, code, sources_.sequences[i]), ref);
      bank.AddKey(2, BankDirectoryKey2(r.Country, r.Place.view()), ref);
    }

    // Four keys; each record is stored with the length that RefRecordStoredLength gives for its
    // type.
    isam::FileblockWriter reference(4, 0);
    auto add = [&](const RefRecord& record) {
      const std::size_t length = RefRecordStoredLength(record.RecordType);
      const RecordRef ref = reference.AddRecord(std::string_view(reinterpret_cast<const char*>(&record), length));
      for (int k = 1; k <= 4; ++k) {
        const std::string key = RefRecordKey(record, k);
        // Keys that RefRecordKey leaves empty are not indexed.
        if (!key.empty()) reference.AddKey(k, key, ref);
      }
    };
    RefRecord record;
    // Records are added in this order: the validity record (if any), then the countries, then the
    // rules.
    if (report_.validity) {
      NewRefRecord(record, kValidityRecordType);
      ValidityRecord v{};
      v.ValidFrom.set(report_.validFrom);
      v.ValidUntil.set(report_.validUntil);
      SetValidity(record, v);
      add(record);
    }
    for (const CountryEntry& e : sources_.countries) {
      NewRefRecord(record, kCountryRecordType);
      SetCountry(record, e);
      add(record);
    }
    for (const RuleRecord& r : sources_.rules) add(ToRefRecord(r));

    const std::string base = AddBackslash(dir);
    // The process id keeps temporary names apart when several builds write into the same
    // directory.
    const std::string tmp = ".tmp-" + std::to_string(static_cast<long>(::getpid()));
    const std::pair<std::string, std::string> files[] = {
        {base + kBankDirectoryName + "." + kBankDirectoryDataExt, ""},
        {base + kBankDirectoryName + "." + kBankDirectoryIndexExt, ""},
        {base + kReferenceDbName + "." + kReferenceDbDataExt, ""},
        {base + kReferenceDbName + "." + kReferenceDbIndexExt, ""},
        {base + kEditionFileName, ""},
    };
    std::string error;
    // The && skips the reference files once the bank files fail, so error keeps the first failure.
    bool written = bank.WriteFiles(files[0].first + tmp, files[1].first + tmp, error) &&
                   reference.WriteFiles(files[2].first + tmp, files[3].first + tmp, error);
    if (written) {
      std::ofstream edition(files[4].first + tmp, std::ios::binary | std::ios::trunc);
      edition << EditionJson(report_) << '\n';
      edition.close();
      // The stream state is checked after close(), so a failure while flushing is also caught.
      if (!edition) {
        written = false;
        error = "cannot write " + files[4].first + tmp;
      }
    }
    bool renamed = written;
    for (const auto& f : files) {
      // Renames go in the order of files[] and stop at the first failure.
      if (renamed && std::rename((f.first + tmp).c_str(), f.first.c_str()) != 0) {
        renamed = false;
        error = "cannot rename " + f.first + tmp;
      }
    }
    // After a complete rename the temporary names no longer exist and removal just fails; after a
    // failure this deletes what is left.
    for (const auto& f : files) std::remove((f.first + tmp).c_str());
    if (!renamed) return Fail(error);
    return true;
  }

  struct Seen {
    // Line numbers start at 1, so 0 means "no main entry yet".
    int mainLine = 0;
    int branches = 0;
  };
  const BuildOptions& options_;
  BuildReport& report_;
  Sources sources_;
  std::vector<int> lines_;  // source line of every entry in sources_.banks
  // Keyed by country and bank code, so German and Austrian entries with the same number do not
  // collide.
  std::map<std::pair<std::uint8_t, std::int32_t>, Seen> seen_;
  std::map<std::string, int> countryLines_;
};

}  // namespace

// With a validity, "edition" is the valid-from date; without one, all three date fields are JSON
// null.
std::string EditionJson(const BuildReport& report) {
  cli::JsonObject o;
  if (report.validity) {
    o.Utf8("edition", IsoDate(report.validFrom))
        .Utf8("valid_from", IsoDate(report.validFrom))
        .Utf8("valid_until", IsoDate(report.validUntil));
  } else {
    o.Raw("edition", "null").Raw("valid_from", "null").Raw("valid_until", "null");
  }
  o.Int("german_entries", report.germanEntries)
      .Int("austrian_entries", report.austrianEntries)
      .Int("countries", report.countries)
      .Int("rule_records", report.rules);
  std::string sources = "[";
  for (const SourceFile& f : report.sources) {
    // Anything past the opening "[" means an object was already added and needs a comma before the
    // next.
    if (sources.size() > 1) sources += ',';
    sources += cli::JsonObject()
                   .Utf8("name", f.name)
                   .Int("bytes", static_cast<std::int64_t>(f.bytes))
                   .Utf8("sha256", f.sha256)
                   .str();
  }
  sources += ']';
  o.Raw("sources", sources).Utf8("program", std::string("tessaro-mkdata ") + TESSARO_VERSION);
  return o.str();
}

bool Build(const BuildOptions& options, BuildReport& report) {
  // The report is reset first, so a reused report carries no earlier warnings, counts or error.
  report = BuildReport{};
  if (options.blzPath.empty()) {
    report.error = "no bank code file (--blz)";
    return false;
  }
  // Equal emptiness means both options are set or neither is; exactly one of them is required.
  if (options.outDir.empty() == options.intoRoot.empty()) {
    report.error = "give one of --out DIR and --into ROOT";
    return false;
  }
  return Builder(options, report).Run();
}

}  // namespace tessaro::mkdata
