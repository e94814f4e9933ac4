/*
 * Checks the digest functions against known input and digest pairs. It also checks that a Sha256
 * object fed a message in two Update calls before Finish gives the same digest as Sha256Hex of the
 * whole message.
 */
#include "support/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessaro {
namespace {

TEST(Sha256, PublishedTestVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecewiseUpdatesGiveTheSameDigest) {
  // Pieces that straddle the 64-byte blocks and the 56-byte padding boundary.
  const std::string message(119, 'x');
  // The 119-byte message is one 64-byte block plus 55 bytes, so the cuts fall on either side of a
  // block end and of the padding limit.
  for (std::size_t cut : {1u, 55u, 56u, 63u, 64u, 65u, 118u}) {
    Sha256 sha;
    sha.Update(std::string_view(message).substr(0, cut));
    sha.Update(std::string_view(message).substr(cut));
    const auto digest = sha.Finish();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase hex digits, high nibble first, so 0xBA turns into "ba" and
    // the text compares directly with Sha256Hex.
    for (const std::uint8_t b : digest) {
      hex.push_back(kHex[b >> 4]);
      hex.push_back(kHex[b & 15]);
    }
    EXPECT_EQ(hex, Sha256Hex(message)) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tessaro
