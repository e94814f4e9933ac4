/*
 * Converts DK request lines into result lines, either one at a time or over a whole stream.
 * ConvertDkFile hands the opened files to ConvertDkStream, which probes the input's encoding and
 * marks the output. It then feeds each line to one of the two ConvertDkLine overloads. Both
 * overloads reduce the line into ctx.line and share ConvertReducedDkLine for the split, the damage
 * check, the derivation and the output.
 */
#include "convert/dk_run.hpp"

#include "convert/dk_record.hpp"
#include "convert/file_run.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Splits the reduced line in ctx.line, converts it and appends the result line (without its end).
void ConvertReducedDkLine(ConversionContext& ctx, LineFormat format, std::string& out) {
  // Clearing first keeps the previous line's fields out, because a CSV split stops at field 7 or
  // at a blank rest of the line.
  ctx.fields.Clear();
  SplitDkRecord(ctx, format, ctx.line);
  ctx.damage.Inspect(ctx.lineNumber, ctx.fields.at(kDkBankCode), ctx.fields.at(kDkAccount));
  ConvertDkRecord(ctx);
  AppendDkRecord(ctx, format, out);
}

}  // namespace

bool ConvertDkLine(ConversionContext& ctx, LineFormat format, std::string_view line, std::string& out,
                   Utf8LineCodec& utf8) {
  // The line is decoded into ctx.line and converted into the codec's cleared result buffer, and
  // only then encoded onto out, so out gets nothing when the result line is empty.
  utf8.Decode(line, format == LineFormat::kFixedLength, ctx.line);
  utf8.result.clear();
  ConvertReducedDkLine(ctx, format, utf8.result);
  if (utf8.result.empty()) return false;
  utf8.Encode(utf8.result, out);
  out.append("\r\n");
  return true;
}

bool ConvertDkLine(ConversionContext& ctx, LineFormat format, std::string_view line, std::string& out) {
  if (format == LineFormat::kCsv) {
    AssignValidChars(ctx.line, line);
  } else {
    AssignBlankedInvalidChars(ctx.line, line);
  }
  // out may already hold earlier lines, so an empty result shows as out's size not growing.
  const std::size_t before = out.size();
  ConvertReducedDkLine(ctx, format, out);
  if (out.size() == before) return false;
  out.append("\r\n");
  return true;
}

RunOutcome ConvertDkStream(ConversionContext& ctx, LineFormat format, ByteSource& in, ByteSink& out,
                           std::uint64_t total, const RunHooks* hooks) {
  ReplaySource probed(in, kEncodingProbeBytes);
  InputEncoding encoding;
  if (!ProbeAndMarkOutput(probed, out, encoding, ctx.encoding)) return RunOutcome::Failed(RunError::kWrite);
  // Reset per run, so a reused context carries no damage from an earlier run into this outcome.
  ctx.damage = DamageReport{};
  Utf8LineCodec utf8;
  const bool fromUtf8 = encoding != InputEncoding::kCp1252;
  RunOutcome outcome = ConvertLines(
      probed, out, total, hooks,
      [&](std::uint64_t lineNumber, std::string_view raw, std::string& buffer) {
        // Set before the line is converted, so the damage check records this line's number.
        ctx.lineNumber = lineNumber;
        return fromUtf8 ? ConvertDkLine(ctx, format, raw, buffer, utf8) : ConvertDkLine(ctx, format, raw, buffer);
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
