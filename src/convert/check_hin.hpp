// convert/check_hin: the plausibility check of a DK request file before a batch conversion,
// and the protocol file that explains why a check failed.
#pragma once

#include <optional>
#include <string>

#include "convert/conversion_context.hpp"
#include "convert/line_io.hpp"

namespace tessaro {

inline constexpr const char* kProtocolFileName = "TS_Protokoll.txt";
// Only the first non-empty lines are checked, and of each only its beginning.
inline constexpr int kHinCheckLines = 20;
inline constexpr std::size_t kHinCheckLineLength = 255;

enum class HinError {
  kNone,
  kCountryCode,       // "DE" neither at position 1 nor at 2
  kBankCodePosition,  // CSV: fewer than five separators before the bank code
  kBankCode,          // bank code not between 10000000 and 99999999
};

struct HinCheck {
  bool csvMark = false;    // a line with ";" was seen
  bool fixedSeen = false;  // a line was checked as fixed length
  bool readError = false;  // the check ended at a read error
  bool protocolNotWritten = false;  // CheckHinFile: a protocol was due but could not be written
  HinError error = HinError::kNone;
  int errorLine = 0;       // number of the non-empty line with the error
  // 1 fixed length, 0 CSV, -1 neither.
  int variant() const { return fixedSeen ? 1 : (csvMark ? 0 : -1); }
  // The format to convert the file with; none when the check could not tell.
  std::optional<LineFormat> format() const {
    if (fixedSeen) return LineFormat::kFixedLength;
    if (csvMark) return LineFormat::kCsv;
    return std::nullopt;
  }
};

// Checks the first 20 non-empty lines of a request file.
HinCheck CheckHinLines(ByteSource& source);

// The protocol of a check that stopped at an error (lines in code page 1252, CR LF), empty
// when there is nothing to report.
std::string HinProtocolText(const HinCheck& check);

// Where the protocol of a result file lies: the result file's directory, or the current
// directory for a bare file name.
std::string ProtocolPathFor(const std::string& resultPath);

// Checks the request file (an unreadable one gives variant -1). When the check stops at an
// error, the protocol is written beside the result file, never over the request file itself;
// when that fails the check says so.
HinCheck CheckHinFile(const std::string& requestPath, const std::string& resultPath);

}  // namespace tessaro
