// Fuzz target for the fileblock engine: the input is a data file and an index file. Opening
// must either fail or give a fileblock whose every key and record reads within bounds.
//
// Input: byte 0 holds options (bit 0: reseal both checksums before opening, so that the
// structural checks behind the checksum are reached), bytes 1-4 the data file's length
// (little-endian, taken modulo the remaining size), then the data file, then the index file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "isam/fileblock.hpp"

namespace {

using namespace tessaro::isam;

void Put64(std::string& s, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

void Reseal(std::string& data, std::string& index) {
  if (data.size() >= kDataHeaderSize) {
    const std::uint64_t sum = Checksum(std::string_view(data).substr(kDataHeaderSize));
    Put64(data, kDataChecksumOffset, sum);
    if (index.size() >= kIndexHeaderSize) Put64(index, 24, sum);
  }
  if (index.size() >= kIndexHeaderSize)
    Put64(index, kIndexChecksumOffset, Checksum(std::string_view(index).substr(kIndexHeaderSize)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 5) return 0;
  const bool reseal = (bytes[0] & 1) != 0;
  std::uint32_t split = 0;
  std::memcpy(&split, bytes + 1, 4);
  const std::string_view rest(reinterpret_cast<const char*>(bytes + 5), size - 5);
  const std::size_t dataLength = rest.empty() ? 0 : split % (rest.size() + 1);
  std::string data(rest.substr(0, dataLength));
  std::string index(rest.substr(dataLength));
  if (reseal) Reseal(data, index);

  Fileblock fb;
  if (!OpenFileblockMemory(fb, data, index).ok()) return 0;
  char record[1024];
  std::size_t length = 0;
  for (RecordRef ref = 1; ref <= fb.RecordCount() && ref <= 4096; ++ref) {
    if (fb.FixedLength() > 0) {
      if (fb.FixedLength() <= sizeof record) GetRecord(fb, ref, record, fb.FixedLength());
    } else {
      GetVariableRecord(fb, ref, record, 515, length);
    }
  }
  for (int k = 1; k <= kMaxKeys; ++k) {
    Cursor c;
    std::string_view key;
    RecordRef ref = 0;
    std::size_t steps = 0;
    for (bool more = SearchKey(fb, c, k, "", key, ref); more && steps < 4096; more = NextKey(fb, c, key, ref), ++steps) {
      RecordRef found = 0;
      if (!FindKey(fb, k, key, found)) __builtin_trap();  // every stored key must be found again
      if (RecordBytes(fb, ref).data() == nullptr && fb.FixedLength() > 0) __builtin_trap();
    }
  }
  return 0;
}
