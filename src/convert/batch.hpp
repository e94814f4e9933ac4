// convert/batch: the command line of batch mode and the batch run (check, then convert).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion_context.hpp"

namespace tessaro {

// Paths longer than this are refused rather than cut (a cut path names another file).
inline constexpr std::size_t kMaxBatchPath = 255;

struct BatchParams {
  std::string inputPath;          // accepted FILE_IN= value
  std::string outputPath;         // accepted FILE_OUT= value
  std::uint32_t clientWindow = 0; // WND= value, 0 when absent or not a number
  bool batchMode = false;         // both paths accepted
};

// Reads FILE_IN=, FILE_OUT= and WND= from the program's arguments (without the program name):
// each argument is trimmed and loses its double quotes, the keyword is matched in any letter
// case, the value keeps its case. FILE_IN= is accepted when the file exists; FILE_OUT= is
// created (or emptied) at once and accepted when that works, except that a FILE_OUT= naming
// the same file as an accepted FILE_IN= is neither created nor accepted, so that the request
// file is never emptied. Paths longer than 255 characters are not accepted. A later accepted
// value replaces an earlier one.
BatchParams ParseBatchParams(const std::vector<std::string>& args);

// Removes a protocol left beside the result file by an earlier run (never the request file).
void RemoveStaleProtocol(const BatchParams& params);

// The batch run: removes a stale protocol, checks the request file (writing a new protocol
// when the check stops at an error) and, when the check could tell its variant, converts it
// with the batch Schnitt; otherwise the outcome's error is kNotRequestFile. A protocol that
// could not be written is the warning kProtocolNotWritten; a result file that a read or write
// error left incomplete is removed.
RunOutcome RunBatch(ConversionContext& ctx, const BatchParams& params);

}  // namespace tessaro
