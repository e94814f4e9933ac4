// support/sha256: the SHA-256 digest (FIPS 180-4), so that a data edition can record exactly
// which source files it was built from and anyone can compare them with the published files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest of everything updated so far; the object is spent afterwards.
  std::array<std::uint8_t, 32> Finish();

 private:
  void Block(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingLength_ = 0;
  std::uint64_t totalLength_ = 0;
};

// The digest of `bytes` in 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace tessaro
