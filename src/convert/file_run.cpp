#include "convert/file_run.hpp"

#include "support/text.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"

namespace tessaro {

bool ConvertLines(ConversionContext& ctx, ByteSource& in, ByteSink& out, std::uint64_t total, const RunHooks* hooks,
                  const LineConversion& convertLine) {
  ctx.recordCount = 0;
  ctx.lastError = RunError::kNone;
  bool result = false;
  LineReader reader(in);
  BufferedWriter writer(out);
  std::string raw;
  for (;;) {
    const LineStatus st = reader.Next(raw);
    if (st == LineStatus::kEnd) break;
    if (st == LineStatus::kError) {
      ctx.lastError = RunError::kRead;
      break;
    }
    if (IsBlank(raw)) continue;
    if (hooks != nullptr) {
      if (hooks->progress) hooks->progress(reader.consumed(), total);
      if (hooks->cancelled && hooks->cancelled()) {
        ctx.lastError = RunError::kCancelled;
        break;
      }
    }
    if (convertLine(raw, writer.buffer())) result = true;
    writer.Commit();
    if (writer.failed()) break;
  }
  if (!writer.Flush()) ctx.lastError = RunError::kWrite;
  if (ctx.lastError == RunError::kCancelled || ctx.lastError == RunError::kWrite) result = false;
  return result;
}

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
