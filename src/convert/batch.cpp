/*
 * Turns the batch command line into BatchParams and runs one batch conversion. ParseBatchParams
 * normalises each argument once. It accepts inputs in a first pass, then outputs and the window
 * value in a second, and sets batchMode only when both paths were accepted. RunBatch deletes a
 * stale protocol, lets CheckHinFile choose the line format and possibly write a new protocol, and
 * then converts with the batch Schnitt.
 */
#include "convert/batch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <limits>

#include "convert/check_hin.hpp"
#include "convert/dk_run.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

struct Param {
  std::string value;  // trimmed, without double quotes
  std::string upper;  // the same upper-cased, for the keyword test
};

// O_TRUNC empties an existing file, and a failed close also returns false, so an output is
// accepted only when both the open and the close succeed.
bool CreateEmpty(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

}  // namespace

BatchParams ParseBatchParams(const std::vector<std::string>& args) {
  BatchParams out;
  std::vector<Param> params;
  params.reserve(args.size());
  for (const std::string& a : args) {
    std::string p = DelChar(TrimStr(a), '"');
    std::string u = UpperStr(p);
    params.push_back({std::move(p), std::move(u)});
  }

  // Input files first: an output must never be created over any accepted input, whatever the
  // order of the arguments.
  std::vector<std::string> inputs;
  for (const Param& p : params) {
    if (p.upper.find("FILE_IN=") == std::string::npos) continue;
    // The value is what follows the first 8 characters, the length of FILE_IN=. The last existing
    // one becomes inputPath, but every accepted one stays in inputs for the SameFile test below.
    std::string value = p.value.substr(8);
    if (value.size() <= kMaxBatchPath && FileThere(value)) {
      out.inputPath = value;
      inputs.push_back(std::move(value));
    }
  }

  for (const Param& p : params) {
    if (p.upper.find("FILE_OUT=") != std::string::npos) {
      std::string value = p.value.substr(9);
      bool refused = value.size() > kMaxBatchPath;
      for (const std::string& in : inputs) refused = refused || SameFile(value, in);
      if (!refused && CreateEmpty(value)) out.outputPath = std::move(value);
    }
    if (p.upper.find("WND=") != std::string::npos) {
      const std::int64_t v = StrToNum(std::string_view(p.value).substr(4));
      // A number outside 0..4294967295, such as WND=-5, becomes 0 instead of wrapping in the cast.
      out.clientWindow = (v >= 0 && v <= std::numeric_limits<std::uint32_t>::max()) ? static_cast<std::uint32_t>(v) : 0;
    }
  }
  out.batchMode = !out.inputPath.empty() && !out.outputPath.empty();
  return out;
}

void RemoveStaleProtocol(const BatchParams& params) {
  if (params.outputPath.empty()) return;
  const std::string protocol = ProtocolPathFor(params.outputPath);
  // An output named like the protocol, such as dir/TS_Protokoll.txt, makes the protocol path equal
  // to the output path, so nothing is deleted.
  if (SameFile(protocol, params.inputPath) || SameFile(protocol, params.outputPath)) return;
  DeleteIfExists(protocol);
}

RunOutcome RunBatch(ConversionContext& ctx, const BatchParams& params) {
  // This runs before the check because the check may write a new protocol at the same path, which
  // a later deletion would remove.
  RemoveStaleProtocol(params);
  const HinCheck check = CheckHinFile(params.inputPath, params.outputPath);
  const std::optional<LineFormat> format = check.format();
  RunOutcome outcome;
  if (format) {
    ctx.schnitt = BatchSchnitt();
    outcome = ConvertDkFile(ctx, nullptr, *format, params.inputPath, params.outputPath);
  } else {
    outcome.error = RunError::kNotRequestFile;
  }
  if (check.protocolNotWritten) outcome.warnings.push_back(RunWarning::kProtocolNotWritten);
  return outcome;
}

}  // namespace tessaro
