// tessaro-mkdata: builds the fileblocks of a data directory from text sources, and dumps them
// back to text. The parsing of each source lives here, one function per line, so that tests
// can drive the builder without the executable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bankdir/records.hpp"
#include "iban/country_table.hpp"
#include "support/dates.hpp"

namespace tessaro::mkdata {

// Branch lines of one bank code get the sequence digits 2 to 9 in key 1, in file order; a
// branch beyond the eighth has no key 1 entry (key 2 still finds it).
inline constexpr int kMaxSequence = 9;

struct BuildOptions {
  std::string blzPath;        // Bundesbank bank code file (required)
  std::string blzAtPath;      // Austrian entries (CSV), optional
  std::string countriesPath;  // country table (CSV), optional
  std::string rulesPath;      // IBAN rule records (text), optional
  std::optional<DateNumber> validFrom;
  std::optional<DateNumber> validUntil;
  std::string outDir;    // the data directory itself, or
  std::string intoRoot;  // a data root: the edition goes to ROOT/<valid-from>/ (needs a validity)
};

// A source file as EDITION.json records it.
struct SourceFile {
  std::string name;  // the file name without its directory
  std::uint64_t bytes = 0;
  std::string sha256;
};

struct BuildReport {
  std::string error;                  // "file:line: what is wrong" when the build failed
  std::vector<std::string> warnings;  // "file:line: warning: ..."
  int germanEntries = 0;
  int austrianEntries = 0;
  int countries = 0;
  int rules = 0;
  bool validity = false;
  DateNumber validFrom = kNoDate;
  DateNumber validUntil = kNoDate;
  std::string outDir;  // where the data set was written
  std::vector<SourceFile> sources;
};

inline constexpr const char* kEditionFileName = "EDITION.json";
// The one line of EDITION.json: validity, sources, entry counts and the builder's version.
std::string EditionJson(const BuildReport& report);

// Parses every source, then writes BLZ.DAT, BLZ.IDX, Sepa_Mini.dat, Sepa_Mini.idx and
// EDITION.json into outDir (or ROOT/<valid-from>/) through temporary files that are renamed
// only when all of them are complete. On error nothing in the output directory changes.
bool Build(const BuildOptions& options, BuildReport& report);

// One line of each source. `error` gets the reason without the "file:line: " part; warnings
// are appended likewise.
struct BankLine {
  BankRecord record;
  int merkmal = 1;  // 1 main entry of the bank code, 2 branch
};
bool ParseBundesbankLine(std::string_view line, BankLine& out, std::string& error, std::vector<std::string>& warnings);
bool ParseAustrianLine(std::string_view line, BankRecord& out, std::string& error, std::vector<std::string>& warnings);
bool ParseCountryLine(std::string_view line, CountryEntry& out, std::string& error);

// The rule text format (data/README.md): whitespace-separated name=value fields.
bool ParseRuleLine(std::string_view line, RuleRecord& out, std::string& error);
// The canonical line of a rule record: fields in record order, zero and empty fields left out.
std::string FormatRuleLine(const RuleRecord& rule);

// The date in a file name such as "blz_2025_06_09.txt"; false when there is none.
bool DateFromFileName(std::string_view path, DateNumber& out);
// The last day of the validity that starts on `from`: three months later, minus one day.
DateNumber DefaultValidUntil(DateNumber from);

// Prints every record of the fileblocks in `dir` as JSON lines ("BLZ", "Sepa_Mini" or "" for
// both); false with a message when a fileblock cannot be opened.
bool Dump(const std::string& dir, const std::string& fileblock, std::FILE* out, std::string& error);

// The command line: "build ...", "dump ..." and "messages SRC TARGET"; returns the exit code.
int Main(const std::vector<std::string>& args);

}  // namespace tessaro::mkdata
