// support/layout: building blocks of the stored record layouts: length-prefixed texts and
// little-endian integers as plain byte arrays, so that records have exactly their stored size
// and offsets without packing pragmas or alignment concerns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tessaro {

// text[N]: one length byte followed by N character bytes; only `length` of them count.
template <std::size_t N>
struct ShortText {
  std::uint8_t length;
  char chars[N];

  std::string_view view() const { return std::string_view(chars, length <= N ? length : N); }
  std::string str() const { return std::string(view()); }
  // Stores at most N characters; the unused rest is zeroed.
  void assign(std::string_view s) {
    const std::size_t n = s.size() < N ? s.size() : N;
    length = static_cast<std::uint8_t>(n);
    std::memset(chars, 0, N);
    if (n > 0) std::memcpy(chars, s.data(), n);
  }
};

template <typename T, std::size_t Bytes>
struct LittleEndian {
  std::uint8_t bytes[Bytes];

  T get() const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < Bytes; ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return static_cast<T>(v);
  }
  void set(T value) {
    auto v = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < Bytes; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

using LeU16 = LittleEndian<std::uint16_t, 2>;
using LeI32 = LittleEndian<std::int32_t, 4>;
using LeI64 = LittleEndian<std::int64_t, 8>;
using LeU64 = LittleEndian<std::uint64_t, 8>;

// A signed 32-bit little-endian value at `p`, for the files that are read as raw bytes.
inline std::int32_t LoadI32(const unsigned char* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

inline void StoreI32(unsigned char* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace tessaro
