/*
 * Writes known values into a zeroed BankRecord, a RuleRecord wrapped as a RefRecord, and a
 * validity RefRecord, then reads single bytes back to confirm each multi-byte field lies at its
 * offset with its low byte first; the rule record is unwrapped again and the validity fields, set
 * byte by byte, are read through ValidityOf.
 */
#include "bankdir/records.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>


namespace tessaro {
namespace {

const unsigned char* Raw(const void* p) { return static_cast<const unsigned char*>(p); }

// The offsets are fixed at compile time; this checks the byte order of the stored fields.
TEST(RecordLayout, FieldsAreStoredLittleEndianAtTheirOffsets) {
  BankRecord bank;
  std::memset(&bank, 0, sizeof bank);
  // 0x01020304 spans bytes 4 to 7: byte 4 holds 0x04 and byte 7 holds 0x01.
  bank.BankCode.set(0x01020304);
  // -2 is stored as FE FF FF FF in bytes 123 to 126.
  bank.SuccessorBankCode.set(-2);
  bank.IbanRule.set(0x0A0B);
  bank.Bic.assign("DEUTDEBB");
  EXPECT_EQ(Raw(&bank)[4], 0x04);
  EXPECT_EQ(Raw(&bank)[7], 0x01);
  EXPECT_EQ(Raw(&bank)[123], 0xFE);
  EXPECT_EQ(Raw(&bank)[126], 0xFF);
  EXPECT_EQ(Raw(&bank)[129], 0x0B);
  EXPECT_EQ(Raw(&bank)[130], 0x0A);
  EXPECT_EQ(Raw(&bank)[110], 8);  // length byte of the BIC
  EXPECT_EQ(Raw(&bank)[111], 'D');

  RuleRecord rule = NewRuleRecord();
  rule.BankCode.set(10070000);  // 0x0099A7F0
  rule.RuleFlags.set(0x8000000000000001ULL);
  const RefRecord ref = ToRefRecord(rule);
  EXPECT_EQ(ref.RecordType, kRuleRecordType);
  // Payload begins kRefPayloadOffset bytes into the record, so record offset 18 is Payload index
  // 18 minus that offset.
  EXPECT_EQ(ref.Payload[18 - kRefPayloadOffset], 0xF0);
  EXPECT_EQ(ref.Payload[19 - kRefPayloadOffset], 0xA7);
  EXPECT_EQ(ref.Payload[21 - kRefPayloadOffset], 0x00);
  EXPECT_EQ(ref.Payload[54 - kRefPayloadOffset], 0x01);
  EXPECT_EQ(ref.Payload[61 - kRefPayloadOffset], 0x80);
  EXPECT_EQ(ToRuleRecord(ref).BankCode.get(), 10070000);

  RefRecord validity;
  NewRefRecord(validity, kValidityRecordType);
  validity.Payload[4] = 0x10;  // ValidFrom = 0x2710 = 10000
  validity.Payload[5] = 0x27;
  validity.Payload[8] = 0xFF;  // ValidUntil = -1
  validity.Payload[9] = 0xFF;
  validity.Payload[10] = 0xFF;
  validity.Payload[11] = 0xFF;
  EXPECT_EQ(ValidityOf(validity).ValidFrom.get(), 10000);
  EXPECT_EQ(ValidityOf(validity).ValidUntil.get(), -1);
}

}  // namespace
}  // namespace tessaro
