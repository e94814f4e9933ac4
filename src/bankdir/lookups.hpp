// bankdir/lookups: the read operations over the bank directory and the reference database
// that the rest of the system calls. Each opens the data set on demand (both fileblocks, see
// bank_data.hpp) and reports its outcome through its result; none allocates per call on its
// usual path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bankdir/bank_data.hpp"
#include "bankdir/keys.hpp"
#include "bankdir/records.hpp"
#include "iban/country_table.hpp"
#include "isam/fileblock.hpp"
#include "support/home_country.hpp"

namespace tessaro {

// The directory entry of `code` (at most 8 characters used) for the context's home country,
// sequence 1. Found: the BIC comes back trimmed, cut to 11 and, with exactly 8 characters,
// completed with "XXX". Not found: the record is all zero. Data set unavailable: the record
// is left as it was. Both failures return false.
bool FindBank(BankData& data, const CountryContext& ctx, std::string_view code, BankRecord& record);
// The bank code as the directory writes it: 5 places for Austria, else 8, blanks on the left.
std::string BankCodeText(const CountryContext& ctx, std::int64_t number);
// The stored BIC of the entry exactly as stored (no trimming, no completion); "" when the
// code is not found or the data set is unavailable.
std::string BicForBankCode(BankData& data, const CountryContext& ctx, std::string_view code);
// Copies the 44-byte payload of the type-2 record; leaves `out` unchanged when there is none.
void ReadValidity(BankData& data, ValidityRecord& out);
// Fills the table with at most 120 country records in key order, then sorts the used slots by
// country name with umlauts folded. An unavailable data set leaves it all zero.
void LoadCountryTable(BankData& data, CountryTable& table);

// Zeroes `record` and reads the record `ref` of the reference database into it (opening the
// data set when needed); false when the data set is unavailable, the reference is unknown, or
// the stored record is longer than 515 bytes.
bool ReadRefRecord(BankData& data, RefRecord& record, RecordRef ref);
bool ReadRefRecord(const isam::Fileblock& referenceDb, RefRecord& record, RecordRef ref);

// Visits in key order the reference records whose key `keyNumber` begins with the first
// `prefixLength` bytes of `startKey`, calling action(const RefRecord&) -> bool with each; the
// action returns false to stop the walk. A start key shorter than the prefix visits nothing,
// and so does an unavailable data set. A record that cannot be read is skipped.
template <typename Action>
void ScanByPrefix(BankData& data, int keyNumber, std::string_view startKey, std::size_t prefixLength,
                  Action&& action) {
  if (startKey.size() < prefixLength) return;
  const isam::Fileblock* db = data.ReferenceDb();
  if (db == nullptr) return;
  const std::string_view prefix = startKey.substr(0, prefixLength);
  isam::Cursor cursor;
  std::string_view key;
  RecordRef ref = 0;
  RefRecord record;
  bool more = isam::SearchKey(*db, cursor, keyNumber, startKey, key, ref);
  while (more && key.substr(0, prefixLength) == prefix) {
    if (ReadRefRecord(*db, record, ref)) {
      const RefRecord& visited = record;
      if (!action(visited)) return;
    }
    more = isam::NextKey(*db, cursor, key, ref);
  }
}

}  // namespace tessaro
