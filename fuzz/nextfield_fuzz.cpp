// Cuts every field of an arbitrary line with arbitrary separator and qualifier settings: the
// line must shrink with every cut and the cut fields must be made of the line's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/fields.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string format(reinterpret_cast<const char*>(data), 2);
  const bool raw = (data[2] & 1) != 0;
  std::string line(reinterpret_cast<const char*>(data) + 3, size - 3);
  std::size_t total = 0;
  while (!line.empty()) {
    const std::size_t before = line.size();
    const std::string field = tessaro::NextField(format, line, raw);
    if (line.size() >= before || field.size() > before) std::abort();
    total += field.size();
  }
  if (total > size) std::abort();
  return 0;
}
