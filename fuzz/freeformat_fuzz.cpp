// Fuzzes the free-format conversion: the first 13 bytes are the Schnitt (separator, delimiter,
// places, lengths, field count), the rest is one line converted as CSV and as SDF.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/free_format.hpp"
#include "fuzz_deriver.hpp"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 13) return 0;
  fuzz::FuzzDeriver deriver;
  ConversionContext ctx(deriver);
  Schnitt& s = ctx.schnitt;
  s.separator = static_cast<char>(data[0]);
  s.delimiter = static_cast<char>(data[1]);
  // A 'K' in byte 1 turns the delimiter off; any other byte is used as the delimiter.
  s.hasDelimiter = data[1] != 'K';
  s.bankPlace = data[2];
  s.accountPlace = data[3];
  s.bicPlace = data[4];
  s.ibanPlace = data[5];
  s.codePlace = data[6];
  // Lengths are reduced modulo 51 to 0 through 50, while places and the field count take the full
  // byte range 0 through 255.
  s.bankLength = static_cast<std::uint8_t>(data[7] % 51);
  s.accountLength = static_cast<std::uint8_t>(data[8] % 51);
  s.bicLength = static_cast<std::uint8_t>(data[9] % 51);
  s.ibanLength = static_cast<std::uint8_t>(data[10] % 51);
  s.codeLength = static_cast<std::uint8_t>(data[11] % 51);
  s.fieldCount = data[12];
  const std::string_view line(reinterpret_cast<const char*>(data + 13), size - 13);

  ctx.fields.Clear();
  const int count = FillTextFeld(ctx, line);
  if (count < 0 || count > 255) std::abort();
  std::string out;
  // FuzzDeriver answers from the bank field's last character, so the conversion meets varied
  // statuses and missing BICs without any bank data.
  AppendFreeCsvLine(ctx, ConvertFreeRecord(ctx), out);

  const std::string sdf = MakeSDFBICIBAN(ctx, line);
  if (sdf.size() < line.size()) std::abort();
  // When a code place is set, the SDF output must reach its end. For example, place 10 with length
  // 5 needs at least 14 bytes.
  if (s.codePlace != 0 && sdf.size() < std::size_t{s.codePlace} + s.codeLength - 1) std::abort();
  return 0;
}
