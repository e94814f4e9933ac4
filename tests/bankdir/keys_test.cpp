/*
 * Tests the key encodings: EncodeKeyNumber's four bytes, BankKey, the two bank directory keys and
 * RefRecordKey for the reference records. Bytes builds expected keys from byte values, Encoded
 * wraps EncodeKeyNumber, and UnsignedLess compares keys byte by byte as unsigned values, so the
 * tests can check that sorting the encoded bytes gives the numeric order.
 */
#include "bankdir/keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "bankdir/records.hpp"

namespace tessaro {
namespace {

// Takes ints so that bytes of 0x80 and above and embedded zeros can be written plainly; each value
// is cut to one char.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

std::string Encoded(std::int32_t v) {
  char out[4];
  EncodeKeyNumber(v, out);
  return std::string(out, 4);
}

// The default std::string order compares char, which may be signed, and would put 0x80 before
// 0x7F; casting to unsigned char gives pure byte order.
bool UnsignedLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The sign bit is flipped and the bytes run from high to low: 0 becomes 80 00 00 00 and -1 becomes
// 7F FF FF FF, so INT32_MIN is all zeros and INT32_MAX all 0xFF.
TEST(KeyEncoding, SignFlippedBigEndian) {
  EXPECT_EQ(Encoded(0), Bytes({0x80, 0, 0, 0}));
  EXPECT_EQ(Encoded(1), Bytes({0x80, 0, 0, 1}));
  EXPECT_EQ(Encoded(-1), Bytes({0x7F, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Encoded(INT32_MIN), Bytes({0, 0, 0, 0}));
  EXPECT_EQ(Encoded(INT32_MAX), Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
  // 100700001 = 0x06008F61.
  EXPECT_EQ(BankKey("10070000", 1), Bytes({0x86, 0x00, 0x8F, 0x61}));
  EXPECT_EQ(BankKey("1007000099", 1), BankKey("10070000", 1));  // only 8 characters are read
  EXPECT_EQ(BankKey("1007A000", 1), Encoded(1));                // not a number: 0 * 10 + 1
  // A leading minus sign is read, then the sequence is appended: -5 × 10 + 1 = -49.
  EXPECT_EQ(BankKey("-5", 1), Encoded(-49));
}

// Sorting the encodings by UnsignedLess must give the same order as sorting the numbers
// themselves, including negatives and values that differ only in their low bytes.
TEST(KeyEncoding, UnsignedByteOrderIsNumericOrder) {
  const std::vector<std::int32_t> numbers = {INT32_MIN, -100700001, -256, -1, 0, 1, 255, 256, 65536, 12000,
                                             100700001, 100700009, 999999991, INT32_MAX};
  std::vector<std::int32_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> keys;
  for (auto n : numbers) keys.push_back(Encoded(n));
  std::sort(keys.begin(), keys.end(), UnsignedLess);
  for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(keys[i], Encoded(sorted[i])) << sorted[i];
}

// Key 1 is the country byte followed by BankKey, so every German key sorts before every Austrian
// one, whatever the bank code.
TEST(KeyEncoding, BankDirectoryKeys) {
  const std::string german = BankDirectoryKey1(kBankCountryGermany, "99999999", 9);
  const std::string austrian = BankDirectoryKey1(kBankCountryAustria, "12000", 1);
  EXPECT_EQ(austrian, Bytes({1}) + BankKey("12000", 1));
  EXPECT_TRUE(UnsignedLess(german, austrian));  // the country byte comes first
  EXPECT_EQ(BankDirectoryKey2(kBankCountryGermany, "M\xFCnchen"), Bytes({0}) + "MUENCHEN");
  EXPECT_EQ(BankDirectoryKey2(kBankCountryAustria, "Stra\xDF" "burg"), Bytes({1}) + "STRASSBURG");
  EXPECT_EQ(BankDirectoryKey2(0, std::string(25, '\xE4')).size(), 40u);  // 50 folded letters cut to the key limit
}

// Validity and country records have a key 1 that is just their type byte and no other key; an
// unknown type such as 7 has none. Rule records have four keys, each starting with type byte 5.
TEST(KeyEncoding, ReferenceRecordKeys) {
  RefRecord validity;
  NewRefRecord(validity, kValidityRecordType);
  RefRecord country;
  NewRefRecord(country, kCountryRecordType);
  RefRecord other;
  NewRefRecord(other, 7);
  EXPECT_EQ(RefRecordKey(validity, 1), "\x02");
  EXPECT_EQ(RefRecordKey(validity, 2), "");
  EXPECT_EQ(RefRecordKey(country, 1), "\x03");
  EXPECT_EQ(RefRecordKey(country, 3), "");
  EXPECT_EQ(RefRecordKey(other, 1), "");

  RuleRecord rule = NewRuleRecord();
  rule.BankCode.set(10070000);
  rule.MethodCode.assign("C7");
  rule.BankCodePattern.assign("?1007????");
  rule.IbanRule.set(0x0102);
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 1), "\x05" "10070000");
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 2), "\x05" "C7");
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 3), "\x05?1007????");
  // The IBAN rule goes in as two bytes, high byte first: 0x0102 gives 01 02.
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 4), Bytes({5, 1, 2}));
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 5), "");

  // Below the thresholds a record has no entry in keys 1, 3 and 4.
  rule.BankCode.set(9999999);
  rule.MethodCode.assign("");
  rule.BankCodePattern.assign("?100    ");
  rule.IbanRule.set(1);
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 1), "");
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 2), "\x05");  // the type byte alone
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 3), "");
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 4), "");
  rule.BankCodePattern.assign("?1007???");  // 8 characters are enough
  EXPECT_EQ(RefRecordKey(ToRefRecord(rule), 3), "\x05?1007???");
}

}  // namespace
}  // namespace tessaro
