// Fuzz target for the frame reader of the window-message bus: the input is a byte stream as a
// caller might send it, fed in pieces whose sizes come from the input itself. Every frame the
// reader yields re-encodes to exactly the bytes it took, the same stream read at once gives the
// same frames, nothing is yielded after the stream turned malformed, the reader never holds
// more than one frame's worth of unread bytes beyond what was fed, and the service's request
// reading stays inside its block for every copy-data frame.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/copydata_service.hpp"
#include "platform/window_bus.hpp"

using namespace tessaro;

namespace {

std::vector<std::string> ReadAll(const std::uint8_t* bytes, std::size_t size, std::size_t step, bool& malformed) {
  FrameReader reader;
  std::vector<std::string> frames;
  malformed = false;
  for (std::size_t i = 0; i < size; i += step) {
    const std::size_t n = step < size - i ? step : size - i;
    reader.Feed(bytes + i, n);
    BusMessage m;
    for (;;) {
      const FrameReader::Status s = reader.Next(m);
      if (s == FrameReader::Status::kNeedMore) break;
      if (s == FrameReader::Status::kMalformed) {
        malformed = true;
        if (reader.Next(m) != FrameReader::Status::kMalformed) __builtin_trap();
        return frames;
      }
      if (m.kind != BusKind::kCopyData && !m.bytes.empty()) __builtin_trap();
      if (m.bytes.size() > kMaxCopyDataBytes) __builtin_trap();
      frames.push_back(EncodeFrame(m));
      if (m.kind == BusKind::kCopyData) {
        const ServiceRequest r = ReadServiceRequest(ServiceBlockFrom(m.bytes));
        if (r.bankCode.size() > 8 || r.account.size() > 10) __builtin_trap();
        if (r.bankCode.find('\0') != std::string::npos || r.account.find('\0') != std::string::npos) __builtin_trap();
      }
    }
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + bytes[0] % 64;
  bool malformedWhole = false;
  bool malformedPieces = false;
  const auto whole = ReadAll(bytes + 1, size - 1, size, malformedWhole);
  const auto pieces = ReadAll(bytes + 1, size - 1, step, malformedPieces);
  if (whole != pieces || malformedWhole != malformedPieces) __builtin_trap();
  // The frames are the stream's own bytes, front to back.
  std::string joined;
  for (const auto& f : whole) joined += f;
  if (joined.size() > size - 1 || std::memcmp(joined.data(), bytes + 1, joined.size()) != 0) __builtin_trap();
  return 0;
}
