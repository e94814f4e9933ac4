// Fuzzes the DK record path: a request line (any bytes) through split, conversion and join in
// both variants and with several separator settings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/dk_record.hpp"
#include "convert/dk_run.hpp"
#include "fuzz_deriver.hpp"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::FuzzDeriver deriver;
  ConversionContext ctx(deriver);
  static constexpr char kSeparators[] = {';', ',', '\t', 'K'};
  static constexpr char kDelimiters[] = {'"', '\'', '/', 0};
  ctx.schnitt.separator = kSeparators[(mode >> 1) & 3];
  ctx.schnitt.delimiter = kDelimiters[(mode >> 3) & 3];
  ctx.schnitt.hasDelimiter = ctx.schnitt.delimiter != 0;
  const LineFormat format = (mode & 1) ? LineFormat::kCsv : LineFormat::kFixedLength;

  std::string out;
  const bool wrote = ConvertDkLine(ctx, format, line, out);
  if (!wrote || out.size() < 4 || out.compare(out.size() - 2, 2, "\r\n") != 0) std::abort();
  // every result line ends with its two-digit result code
  const std::string code = ctx.ergCode;
  if (out.compare(out.size() - 4, 2, code) != 0) std::abort();
  if (format == LineFormat::kFixedLength && out.size() != kDkLineLength + 2) std::abort();
  return 0;
}
