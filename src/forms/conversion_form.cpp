#include "forms/conversion_form.hpp"

#include <algorithm>
#include <filesystem>

#include "convert/input_encoding.hpp"
#include "convert/line_io.hpp"
#include "platform/paths.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

constexpr std::size_t kRulerTens = 25;
constexpr std::size_t kCountryCheckWidth = 10;
constexpr std::size_t kDamageLinesShown = DamageTally::kLinesKept;

// The same file reached through different spellings of its path: links resolved, "." and ".."
// removed. Also for an output that does not exist yet.
bool SameResolvedPath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  const auto ra = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  if (ec) return false;
  const auto rb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  if (ec) return false;
  return ra == rb;
}

std::string ComparableName(std::string_view shown) { return UpperStr(FoldUmlauts(shown)); }

std::string DamageLines(const DamageReport& damage) {
  std::vector<std::uint64_t> lines;
  for (const DamageTally& t : damage.tallies) lines.insert(lines.end(), t.firstLines.begin(), t.firstLines.end());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  if (lines.size() > kDamageLinesShown) lines.resize(kDamageLinesShown);
  std::string text;
  for (const std::uint64_t l : lines) {
    if (!text.empty()) text += ", ";
    text += std::to_string(l);
  }
  return text;
}

}  // namespace

bool IsSameFileChoice(const ChosenFile& input, const ChosenFile& output) {
  if (ComparableName(output.shown) == ComparableName(input.shown)) return true;
  return SameFile(input.path, output.path) || SameResolvedPath(input.path, output.path);
}

std::array<std::string, 2> RulerLines() {
  std::array<std::string, 2> ruler;
  for (std::size_t i = 1; i <= kRulerTens; ++i) {
    ruler[0] += AlignStr(std::to_string(i), 10, 'R');
    ruler[1] += "1234567890";
  }
  return ruler;
}

InputPreview ReadInputPreview(const std::string& path, std::size_t maxLines) {
  InputPreview preview;
  if (path.empty()) return preview;
  FdSource file = FdSource::OpenFile(path);
  if (!file.ok()) return preview;
  ReplaySource in(file, kEncodingProbeBytes);
  const InputEncoding encoding = ProbeInputEncoding(in);
  LineReader reader(in);
  Utf8LineCodec utf8;
  std::string raw;
  std::string decoded;
  preview.readable = true;
  while (preview.lines.size() < maxLines) {
    const LineStatus st = reader.Next(raw);
    if (st == LineStatus::kEnd) break;
    if (st == LineStatus::kError) {
      // A file that fails before its first line is as unreadable as one that cannot be
      // opened; a later failure only shortens the preview.
      if (!preview.firstLineRead) preview.readable = false;
      break;
    }
    preview.firstLineRead = true;
    if (encoding == InputEncoding::kCp1252) {
      preview.lines.push_back(KeepValidChars(raw));
    } else {
      // Characters beyond code page 1252 come out of the decoder as placeholders, which the
      // reduction removes again: the preview shows what the conversion reads.
      utf8.Decode(raw, false, decoded);
      preview.lines.push_back(KeepValidChars(decoded));
    }
  }
  return preview;
}

FieldOutcome InputLoadOutcome(const InputPreview& preview, const ChosenFile& input) {
  FieldOutcome outcome;
  if (!preview.readable) {
    outcome.Refuse(kConvMsgInputUnreadable, {input.shown});
  } else if (!preview.firstLineRead) {
    outcome.refused = true;
  } else {
    outcome.Report(kConvMsgLoaded);
  }
  return outcome;
}

DkInputCheck CheckDkInput(const ChosenFile& input) {
  DkInputCheck check;
  const InputPreview preview = ReadInputPreview(input.path, kDkPreviewLines);
  if (!preview.readable) {
    check.outcome = InputLoadOutcome(preview, input);
    return check;
  }
  // An empty file has an empty first line, which is no request line either.
  const std::string first = preview.lines.empty() ? std::string() : preview.lines.front();
  std::string country;
  for (const char c : Cut(first, kCountryCheckWidth))
    if (c == 'D' || c == 'E') country.push_back(c);
  if (country.rfind("DE", 0) != 0) {
    check.outcome.Refuse(kConvMsgNotRequestFile);
    return check;
  }
  check.layout = DetectLineLayout(first);
  if (check.layout.separatorCount == 0) {
    check.format = LineFormat::kFixedLength;
    const auto ruler = RulerLines();
    check.preview.assign(ruler.begin(), ruler.end());
  } else {
    check.format = LineFormat::kCsv;
    check.fieldCount = check.layout.separatorCount + 1;
  }
  check.preview.insert(check.preview.end(), preview.lines.begin(), preview.lines.end());
  check.outcome.Report(kConvMsgLoaded);
  return check;
}

FieldOutcome SeparatorChoiceOutcome(LineFormat format, bool hasSeparator) {
  FieldOutcome outcome;
  if (format == LineFormat::kCsv && !hasSeparator) outcome.Refuse(kConvMsgNoSeparator);
  return outcome;
}

FieldOutcome RunEndOutcome(const RunOutcome& outcome, const ChosenFile& input, const ChosenFile& output) {
  FieldOutcome end;
  switch (outcome.error) {
    case RunError::kSameFile:
      end.Refuse(kConvMsgSameFile);
      return end;
    case RunError::kInputOpen:
      end.Refuse(kConvMsgInputUnreadable, {input.shown});
      return end;
    case RunError::kOutputCreate:
      end.Refuse(kConvMsgOutputNotCreated, {output.shown});
      return end;
    case RunError::kCancelled:
      end.Report(kConvMsgCancelled);
      break;
    default:
      if (outcome.result())
        end.Report(outcome.records == 1 ? kConvMsgFinishedOne : kConvMsgFinished, {GroupedCount(outcome.records)});
      break;
  }
  if (outcome.damage.any()) {
    const auto count = [&](SpreadsheetDamage kind) { return GroupedCount(outcome.damage.of(kind).count); };
    end.Report(kConvMsgSpreadsheetDamage,
               {count(SpreadsheetDamage::kScientificNotation), count(SpreadsheetDamage::kDecimalTail),
                count(SpreadsheetDamage::kLongAccount), DamageLines(outcome.damage)});
  }
  return end;
}

std::string GroupedCount(std::uint64_t n) {
  // Beyond the signed range no file ever gets; the cut keeps the conversion defined.
  const auto value = static_cast<std::int64_t>(std::min<std::uint64_t>(n, INT64_MAX));
  return TrimStr(NumToStr(30, 0, 1, value));
}

int ProgressPercent(std::uint64_t done, std::int64_t total) {
  if (total <= 0) return 0;
  const auto whole = static_cast<std::uint64_t>(total);
  if (done >= whole) return 100;
  // done x 100 (done < total) overflows 64 bits only for inputs beyond some hundred PB;
  // there a step of a hundredth of the total is exact enough.
  if (whole <= UINT64_MAX / 128) return static_cast<int>((done * 100 + whole / 2) / whole);
  return static_cast<int>(done / (whole / 100));
}

}  // namespace tessaro
