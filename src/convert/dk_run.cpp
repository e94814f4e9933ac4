#include "convert/dk_run.hpp"

#include "convert/file_run.hpp"

#include "convert/dk_record.hpp"
#include "support/text.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"

namespace tessaro {

bool ConvertDkLine(ConversionContext& ctx, int format, std::string_view line, std::string& out) {
  AssignValidChars(ctx.line, line);
  ctx.fields.Clear();
  SplitDkRecord(ctx, format, ctx.line);
  ConvertDkRecord(ctx);
  ++ctx.recordCount;
  const std::size_t before = out.size();
  AppendDkRecord(ctx, format, out);
  if (out.size() == before) return false;
  out.append("\r\n");
  return true;
}

bool ConvertDkStream(ConversionContext& ctx, int format, ByteSource& in, ByteSink& out, std::uint64_t total,
                     const RunHooks* hooks) {
  return ConvertLines(ctx, in, out, total, hooks, [&](std::string_view raw, std::string& buffer) {
    return ConvertDkLine(ctx, format, raw, buffer);
  });
}

bool ConvertDkFile(ConversionContext& ctx, const RunHooks* hooks, int format, const std::string& inputPath,
                   const std::string& outputPath) {
  if (hooks == nullptr) ctx.schnitt = BatchSchnitt();
  return ConvertFiles(ctx, inputPath, outputPath, [&](ByteSource& in, ByteSink& out, std::uint64_t size) {
    return ConvertDkStream(ctx, format, in, out, size, hooks);
  });
}

}  // namespace tessaro
