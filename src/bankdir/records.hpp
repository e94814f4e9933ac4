// bankdir/records: the stored records of the two fileblocks, byte for byte: the bank
// directory's 132-byte BankRecord and the reference database's records (validity dates,
// country entries, IBAN rule records) in their 515-byte read buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "iban/country_table.hpp"
#include "isam/fileblock.hpp"
#include "support/layout.hpp"

namespace tessaro {

using isam::RecordRef;

// BankRecord::Country: the country of a directory entry (also the first byte of its keys).
enum : std::uint8_t {
  kBankCountryGermany = 0,
  kBankCountryAustria = 1,
  kBankCountrySwitzerland = 2,
  kBankCountryPoland = 5,
};

// One bank directory entry.
struct BankRecord {
  std::uint8_t EngineHeader[4];     // reserved for the store, zero
  LeI32 BankCode;
  ShortText<27> ShortName;
  ShortText<35> BankName;
  ShortText<5> PostalCode;
  ShortText<25> Place;
  LeU16 MethodNumber;               // check-digit method number
  std::uint8_t Unused106;
  ShortText<2> MethodCode;          // "00" .. "E4"
  ShortText<11> Bic;                // 8 or 11 characters, possibly padded with blanks
  std::uint8_t DeletionFlag;        // non-zero: the bank code is being deleted
  LeI32 SuccessorBankCode;          // valid when greater than 9999999, 0 = none
  std::uint8_t Country;
  char ChangeCode;                  // 'A', 'D' (deleted), 'M', 'U'
  LeU16 IbanRule;                   // 1 = no IBAN may be derived
  std::uint8_t Unused131;
};
static_assert(sizeof(BankRecord) == 132);
static_assert(offsetof(BankRecord, BankCode) == 4);
static_assert(offsetof(BankRecord, ShortName) == 8);
static_assert(offsetof(BankRecord, BankName) == 36);
static_assert(offsetof(BankRecord, PostalCode) == 72);
static_assert(offsetof(BankRecord, Place) == 78);
static_assert(offsetof(BankRecord, MethodNumber) == 104);
static_assert(offsetof(BankRecord, MethodCode) == 107);
static_assert(offsetof(BankRecord, Bic) == 110);
static_assert(offsetof(BankRecord, DeletionFlag) == 122);
static_assert(offsetof(BankRecord, SuccessorBankCode) == 123);
static_assert(offsetof(BankRecord, Country) == 127);
static_assert(offsetof(BankRecord, ChangeCode) == 128);
static_assert(offsetof(BankRecord, IbanRule) == 129);

// Record types of the reference database that this system reads.
enum : std::uint8_t {
  kValidityRecordType = 2,
  kCountryRecordType = 3,
  kRuleRecordType = 5,
};

inline constexpr std::size_t kRefRecordSize = 515;
inline constexpr std::size_t kRefPayloadOffset = 15;

// A reference database record as read: a zeroed 515-byte buffer, so bytes beyond the stored
// length read as zero.
struct RefRecord {
  std::uint8_t EngineHeader[6];  // reserved for the store, zero
  std::uint8_t RecordType;
  std::uint8_t Unused7[8];
  std::uint8_t Payload[500];     // by type
};
static_assert(sizeof(RefRecord) == kRefRecordSize);
static_assert(offsetof(RefRecord, RecordType) == 6);
static_assert(offsetof(RefRecord, Payload) == kRefPayloadOffset);

// Type 2: the validity dates of the bank data (the 44-byte payload).
struct ValidityRecord {
  std::uint8_t Unused0[4];
  LeI32 ValidFrom;   // DateNumber: first day the bank data applies
  LeI32 ValidUntil;  // DateNumber: last day the bank data applies
  std::uint8_t Unused12[32];
};
static_assert(sizeof(ValidityRecord) == 44);
static_assert(offsetof(ValidityRecord, ValidFrom) == 4);
static_assert(offsetof(ValidityRecord, ValidUntil) == 8);

// Type 3: the payload is one CountryEntry (113 bytes, see iban/country_table.hpp).
static_assert(sizeof(CountryEntry) <= sizeof(RefRecord::Payload));

// Type 5: an IBAN rule record, offsets from the start of the record.
struct RuleRecord {
  std::uint8_t EngineHeader[6];
  std::uint8_t RecordType;          // 5
  std::uint8_t Unused7[8];
  ShortText<2> MethodCode;          // method code the record applies to (key 2)
  LeI32 BankCode;                   // bank code the record applies to (key 1)
  LeI32 NewBankCode;                // replacement bank code; valid when greater than 9999999
  ShortText<11> Bic;                // taken only when its trimmed length is 8 or 11
  LeI64 AccountFrom;                // account range, inclusive
  LeI64 AccountTo;
  LeU64 RuleFlags;                  // instruction bits (derive/derivation_result.hpp)
  std::uint8_t MinLength;           // minimum significant account length; 0 = none
  std::uint8_t MaxLength;           // maximum significant account length; 0 = none
  std::uint8_t LengthClass;         // significant length a length-bound rule addresses
  ShortText<9> BankCodePattern;     // "?" marker + 8-character pattern (key 3)
  ShortText<10> AccountPattern;     // "?" stands for any character
  ShortText<10> NewAccount;         // replacement account; empty = none
  ShortText<2> GuardMethod;         // method code tested by the guarded no-IBAN instruction
  LeU16 IbanRule;                   // IBAN rule number the record belongs to (key 4)
  std::uint8_t Rest[413];
};
static_assert(sizeof(RuleRecord) == kRefRecordSize);
static_assert(offsetof(RuleRecord, RecordType) == 6);
static_assert(offsetof(RuleRecord, MethodCode) == 15);
static_assert(offsetof(RuleRecord, BankCode) == 18);
static_assert(offsetof(RuleRecord, NewBankCode) == 22);
static_assert(offsetof(RuleRecord, Bic) == 26);
static_assert(offsetof(RuleRecord, AccountFrom) == 38);
static_assert(offsetof(RuleRecord, AccountTo) == 46);
static_assert(offsetof(RuleRecord, RuleFlags) == 54);
static_assert(offsetof(RuleRecord, MinLength) == 62);
static_assert(offsetof(RuleRecord, MaxLength) == 63);
static_assert(offsetof(RuleRecord, LengthClass) == 64);
static_assert(offsetof(RuleRecord, BankCodePattern) == 65);
static_assert(offsetof(RuleRecord, AccountPattern) == 75);
static_assert(offsetof(RuleRecord, NewAccount) == 86);
static_assert(offsetof(RuleRecord, GuardMethod) == 97);
static_assert(offsetof(RuleRecord, IbanRule) == 100);
static_assert(offsetof(RuleRecord, Rest) == 102);

// Zeroes the 515-byte buffer and sets the record type.
void NewRefRecord(RefRecord& record, std::uint8_t type);
// A zeroed type-5 record.
RuleRecord NewRuleRecord();

// The typed views of a reference record are copies (a record is small and read-only here).
RuleRecord ToRuleRecord(const RefRecord& record);
RefRecord ToRefRecord(const RuleRecord& record);
ValidityRecord ValidityOf(const RefRecord& record);
CountryEntry CountryOf(const RefRecord& record);
// Fills the payload of a type-2 or type-3 record (the rest of the payload is zeroed).
void SetValidity(RefRecord& record, const ValidityRecord& validity);
void SetCountry(RefRecord& record, const CountryEntry& entry);

// The number of bytes a record of this type is stored with: the common part and the payload
// up to its last field (bytes after it read as zero). 515 for a type this system does not know.
std::size_t RefRecordStoredLength(std::uint8_t type);

}  // namespace tessaro
