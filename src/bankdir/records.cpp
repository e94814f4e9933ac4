/*
 * Creates, converts and fills reference-database records; the typed views are byte copies of the
 * whole 515-byte buffer, and the payload setters clear the payload before copying so that no bytes
 * of an earlier record remain.
 */
#include "bankdir/records.hpp"

#include <bit>
#include <cstring>

namespace tessaro {

void NewRefRecord(RefRecord& record, std::uint8_t type) {
  std::memset(&record, 0, sizeof record);
  record.RecordType = type;
}

RuleRecord NewRuleRecord() {
  RefRecord r;
  NewRefRecord(r, kRuleRecordType);
  return ToRuleRecord(r);
}

// std::bit_cast compiles only because both types are exactly 515 bytes, as the static_asserts
// require.
RuleRecord ToRuleRecord(const RefRecord& record) { return std::bit_cast<RuleRecord>(record); }

RefRecord ToRefRecord(const RuleRecord& record) { return std::bit_cast<RefRecord>(record); }

ValidityRecord ValidityOf(const RefRecord& record) {
  ValidityRecord v;
  std::memcpy(&v, record.Payload, sizeof v);
  return v;
}

CountryEntry CountryOf(const RefRecord& record) {
  CountryEntry e;
  std::memcpy(&e, record.Payload, sizeof e);
  return e;
}

void SetValidity(RefRecord& record, const ValidityRecord& validity) {
  std::memset(record.Payload, 0, sizeof record.Payload);
  std::memcpy(record.Payload, &validity, sizeof validity);
}

void SetCountry(RefRecord& record, const CountryEntry& entry) {
  std::memset(record.Payload, 0, sizeof record.Payload);
  std::memcpy(record.Payload, &entry, sizeof entry);
}

std::size_t RefRecordStoredLength(std::uint8_t type) {
  switch (type) {
    case kValidityRecordType: return kRefPayloadOffset + sizeof(ValidityRecord);
    case kCountryRecordType: return kRefPayloadOffset + sizeof(CountryEntry);
    // A rule record is stored up to its IbanRule field, 102 bytes; a validity record takes 15 + 44
    // = 59.
    case kRuleRecordType: return offsetof(RuleRecord, Rest);
    default: return kRefRecordSize;
  }
}

}  // namespace tessaro
