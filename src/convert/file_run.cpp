#include "convert/file_run.hpp"

#include "platform/paths.hpp"
#include "support/files.hpp"

namespace tessaro {

bool ConvertFiles(ConversionContext& ctx, const std::string& inputPath, const std::string& outputPath,
                  const StreamConversion& convert) {
  ctx.recordCount = 0;
  ctx.lastError = RunError::kNone;
  if (SameFile(inputPath, outputPath)) {
    ctx.lastError = RunError::kSameFile;
    return false;
  }
  FdSource in = FdSource::OpenFile(inputPath);
  if (!in.ok()) {
    ctx.lastError = RunError::kInputOpen;
    return false;
  }
  FdSink out = FdSink::CreateFile(outputPath);
  if (!out.ok()) {
    ctx.lastError = RunError::kOutputCreate;
    return false;
  }
  bool result = convert(in, out, FileSizeOf(inputPath));
  if (!out.Close()) {
    ctx.lastError = RunError::kWrite;
    result = false;
  }
  return result;
}

}  // namespace tessaro
