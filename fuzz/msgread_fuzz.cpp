// Fuzz target for reading a message file: the input is the whole file. Every number, also
// those outside the index, must read within the record area, and a message that is found
// must give texts of at most 100 characters and a box whose body stays within its limit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/messages.hpp"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  std::string data(reinterpret_cast<const char*>(bytes), size);
  std::FILE* file = fmemopen(data.data(), data.size(), "rb");
  if (file == nullptr) return 0;
  const std::array<std::string, 9> params = {"/&2&\\", std::string(128, 'x'), "/&1&\\/&1&\\"};
  for (int number = -2; number <= kMaxMsgNumber + 2; ++number) {
    const auto record = ReadMsg(file, number);
    if (!record) continue;
    if (number < 0 || number > kMaxMsgNumber) __builtin_trap();
    for (const auto& text : record->texts) {
      if (text.size() > 100) __builtin_trap();
      const std::string line = SubstituteParams(text, params);
      if (line.size() > kMsgLineLimit) __builtin_trap();
    }
  }
  std::fclose(file);
  return 0;
}
