// convert/conversion_context: the working state of one conversion run and what a run reports.
// Everything a run used to keep in globals (the field buffer, the separator settings, the home
// country, the derivation result of the current line) lives in the context, so that several
// runs (and the workers of a parallel run) never share anything mutable; the record count and
// the error come back in the run's RunOutcome.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "convert/deriver.hpp"
#include "convert/input_encoding.hpp"
#include "convert/spreadsheet_damage.hpp"
#include "derive/derivation_result.hpp"
#include "support/home_country.hpp"

namespace tessaro {

// Field numbers run from 1; the DK record uses 1 to 14, the free format up to 255.
inline constexpr std::size_t kMaxFields = 255;

// The fields of the line being converted. Clearing is cheap (only the fields used since the
// last clear are emptied) and keeps the strings' storage, so a run allocates nothing per line
// once it has warmed up.
class FieldBuffer {
 public:
  // Field `n` (1..255); anything else addresses a scratch field that is always cleared.
  std::string& operator[](std::size_t n) {
    if (n == 0 || n > kMaxFields) {
      fields_[0].clear();
      return fields_[0];
    }
    if (n > used_) used_ = n;
    return fields_[n];
  }
  const std::string& at(std::size_t n) const { return (n == 0 || n > kMaxFields) ? empty_ : fields_[n]; }
  void Clear() {
    for (std::size_t i = 0; i <= used_; ++i) fields_[i].clear();
    used_ = 0;
  }

 private:
  std::array<std::string, kMaxFields + 1> fields_{};
  std::size_t used_ = 0;
  std::string empty_;
};

// The separator part of a conversion: separator and delimiter of the delimited variants, and
// the places and lengths of the free format. Places are field numbers (CSV) or 1-based
// character positions (SDF); a BIC, IBAN or result code place of 0 means "do not write".
struct Schnitt {
  char separator = ';';     // TAB for the setting "T"
  bool hasSeparator = true;
  char delimiter = '"';     // quote character
  bool hasDelimiter = true;
  std::uint8_t bankPlace = 0;
  std::uint8_t accountPlace = 0;
  std::uint8_t bicPlace = 0;
  std::uint8_t ibanPlace = 0;
  std::uint8_t codePlace = 0;
  std::uint8_t bankLength = 0;
  std::uint8_t accountLength = 0;
  std::uint8_t bicLength = 0;
  std::uint8_t ibanLength = 0;
  std::uint8_t codeLength = 0;
  std::uint8_t fieldCount = 0;  // CSV: fields written per line
};

// The Schnitt of batch mode: semicolon and double quote.
inline Schnitt BatchSchnitt() { return Schnitt{}; }
// The two-character format setting that NextField reads: separator ("T" for TAB) and
// qualifier ("K" for none).
std::string FieldFormat(const Schnitt& s);

// Hooks through which a window follows a run; both may be empty. They are called on the
// thread that runs the conversion: `cancelled` once per line, `progress` as ProgressGate
// lets it through.
struct RunHooks {
  // Bytes of the input consumed so far and the input's size (0 when unknown).
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;
  // True when the user asked to stop; the run ends before converting the next line.
  std::function<bool()> cancelled;
};

// Progress goes out at most once per this many input bytes: a window that received an update
// per line would queue a million of them for a large file and stall.
inline constexpr std::uint64_t kProgressStepBytes = 64 * 1024;

// Passes the run's position on to the progress hook once the input has advanced another
// kProgressStepBytes since the last report, and once more when the run ends.
class ProgressGate {
 public:
  ProgressGate(const RunHooks* hooks, std::uint64_t total);
  // The run has consumed `done` bytes of its input.
  void Advance(std::uint64_t done) {
    if (done >= next_) Report(done);
  }
  // The run is over at `done`: reported unless that position was the last one reported.
  void Finish(std::uint64_t done);

 private:
  void Report(std::uint64_t done);
  const std::function<void(std::uint64_t, std::uint64_t)>* progress_ = nullptr;
  std::uint64_t total_;
  std::uint64_t next_;
  std::uint64_t last_ = 0;
  bool reported_ = false;
};

// The two layouts of the conversions' lines: fields cut at a separator (CSV), or fields at
// fixed character positions (SDF).
enum class LineFormat : std::uint8_t { kCsv, kFixedLength };

// Why a run wrote less than it should have.
enum class RunError {
  kNone,
  kInputOpen,         // input missing, unreadable or a directory
  kOutputCreate,      // output could not be created
  kSameFile,          // output names the input file: refused, nothing written
  kRead,              // a read error ended the input early
  kWrite,             // a write error: the output is incomplete
  kCancelled,
  kNoThreads,         // the parallel run could not start its workers
  kConversionFailed,  // converting failed unexpectedly (an exception); the output is incomplete
  kNotRequestFile,    // batch mode: the check could not tell the request file's variant
};

// Something the user should hear about that did not make the run fail.
enum class RunWarning {
  kProtocolNotWritten,  // batch mode: the check found an error, but its protocol could not be written
  kSpreadsheetDamage,   // bank code or account fields looked damaged by a spreadsheet (see `damage`)
};

// What a conversion run reports, whichever run it was (single-threaded, parallel, batch).
struct RunOutcome {
  std::uint64_t records = 0;  // lines converted
  bool lineCounted = false;   // at least one line counts towards the result
  RunError error = RunError::kNone;
  std::vector<RunWarning> warnings;
  DamageReport damage;  // the lines whose bank code or account looked damaged by a spreadsheet

  // Takes over the damage a run's context has counted, with its warning when there was any.
  void AddDamage(const DamageReport& report);

  // The run's answer to "converted?": a line counted and nothing went wrong, so a run that
  // failed half-way never reports success.
  bool result() const { return lineCounted && error == RunError::kNone; }
  // A run that ended before its first line.
  static RunOutcome Failed(RunError e) {
    RunOutcome o;
    o.error = e;
    return o;
  }
  bool HasWarning(RunWarning w) const;
};

struct ConversionContext {
  explicit ConversionContext(Deriver& d) : deriver(&d) {}

  Deriver* deriver;
  CountryContext country;
  FieldBuffer fields;
  Schnitt schnitt;
  std::string ergCode = "00";     // result code of the line just converted
  DerivationResult derivation{};  // the derivation of the line just converted
  std::string line;               // scratch: the line being converted
  bool firstLineIsHeader = false; // the run copies the first line unchanged (a header row)
  EncodingChoice encoding = EncodingChoice::kDetect;  // how the run learns its input's encoding
  std::uint64_t lineNumber = 0;   // the number of the line being converted in its input
  DamageReport damage;            // spreadsheet damage seen in the lines converted so far
};

}  // namespace tessaro
