#include "convert/dk_run.hpp"

#include "convert/dk_record.hpp"
#include "convert/file_run.hpp"
#include "support/text.hpp"

namespace tessaro {

bool ConvertDkLine(ConversionContext& ctx, LineFormat format, std::string_view line, std::string& out) {
  if (format == LineFormat::kCsv) {
    AssignValidChars(ctx.line, line);
  } else {
    AssignBlankedInvalidChars(ctx.line, line);
  }
  ctx.fields.Clear();
  SplitDkRecord(ctx, format, ctx.line);
  ctx.damage.Inspect(ctx.lineNumber, ctx.fields.at(kDkBankCode), ctx.fields.at(kDkAccount));
  ConvertDkRecord(ctx);
  const std::size_t before = out.size();
  AppendDkRecord(ctx, format, out);
  if (out.size() == before) return false;
  out.append("\r\n");
  return true;
}

RunOutcome ConvertDkStream(ConversionContext& ctx, LineFormat format, ByteSource& in, ByteSink& out,
                           std::uint64_t total, const RunHooks* hooks) {
  ctx.damage = DamageReport{};
  RunOutcome outcome = ConvertLines(
      in, out, total, hooks,
      [&](std::uint64_t lineNumber, std::string_view raw, std::string& buffer) {
        ctx.lineNumber = lineNumber;
        return ConvertDkLine(ctx, format, raw, buffer);
      },
      ctx.firstLineIsHeader);
  outcome.AddDamage(ctx.damage);
  return outcome;
}

RunOutcome ConvertDkFile(ConversionContext& ctx, const RunHooks* hooks, LineFormat format,
                         const std::string& inputPath, const std::string& outputPath) {
  return ConvertFiles(inputPath, outputPath, [&](ByteSource& in, ByteSink& out, std::uint64_t size) {
    return ConvertDkStream(ctx, format, in, out, size, hooks);
  });
}

}  // namespace tessaro
