#include "bankdir/lookups.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Key 1 of the entry with sequence 1, and the stored record; false when not found.
bool ReadBankEntry(const isam::Fileblock& directory, const CountryContext& ctx, std::string_view code,
                   BankRecord& record) {
  char key[5];
  key[0] = static_cast<char>(ctx.homeCountry);
  BankKeyInto(Cut(code, 8), 1, key + 1);
  RecordRef ref = 0;
  return isam::FindKey(directory, 1, std::string_view(key, sizeof key), ref) &&
         isam::GetRecord(directory, ref, &record, sizeof record);
}

}  // namespace

bool FindBank(BankData& data, const CountryContext& ctx, std::string_view code, BankRecord& record) {
  const isam::Fileblock* directory = data.BankDirectory();
  if (directory == nullptr) return false;
  if (!ReadBankEntry(*directory, ctx, code, record)) {
    std::memset(&record, 0, sizeof record);
    return false;
  }
  // The BIC as every caller wants it: trimmed, and an 8-character one completed to 11.
  const std::string_view trimmed = TrimView(record.Bic.view());
  char bic[11];
  const std::size_t length = std::min<std::size_t>(trimmed.size(), 11);
  std::memcpy(bic, trimmed.data(), length);
  if (length == 8) {
    std::memcpy(bic + 8, "XXX", 3);
    record.Bic.assign(std::string_view(bic, 11));
  } else {
    record.Bic.assign(std::string_view(bic, length));
  }
  return true;
}

std::string BankCodeText(const CountryContext& ctx, std::int64_t number) {
  // NumToStr(width, 0, 0, number) without its general steps: every derivation writes one or two.
  const std::size_t width = ctx.homeCountry == kHomeAustria ? 5 : 8;
  char digits[24];
  const std::size_t length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  if (length > width) return std::string(width, '$');  // too wide, marked as NumToStr marks it
  std::string text(width - length, ' ');
  text.append(digits, length);
  return text;
}

std::string BicForBankCode(BankData& data, const CountryContext& ctx, std::string_view code) {
  const isam::Fileblock* directory = data.BankDirectory();
  BankRecord record;
  if (directory == nullptr || !ReadBankEntry(*directory, ctx, code, record)) return {};
  return std::string(record.Bic.view());
}

void ReadValidity(BankData& data, ValidityRecord& out) {
  const isam::Fileblock* db = data.ReferenceDb();
  if (db == nullptr) return;
  RefRecord record;
  NewRefRecord(record, kValidityRecordType);
  RecordRef ref = 0;
  if (!isam::FindKey(*db, 1, RefRecordKey(record, 1), ref) || !ReadRefRecord(*db, record, ref)) return;
  out = ValidityOf(record);
}

void LoadCountryTable(BankData& data, CountryTable& table) {
  std::memset(table.entries.data(), 0, sizeof(CountryEntry) * table.entries.size());
  int count = 0;
  const char start[1] = {static_cast<char>(kCountryRecordType)};
  ScanByPrefix(data, 1, std::string_view(start, 1), 1, [&](const RefRecord& record) {
    if (count < kCountrySlots) table.slot(++count) = CountryOf(record);
    return true;  // records beyond the 120th are skipped, the walk runs to its end
  });
  if (count <= 1) return;
  // Fold every name once, then sort the entries by their folded names, byte by byte as
  // unsigned values, a name that is a prefix of another first (the key order).
  std::array<std::pair<std::string, CountryEntry>, kCountrySlots> sorted;
  for (int i = 0; i < count; ++i) sorted[static_cast<std::size_t>(i)] = {FoldUmlauts(table.entries[static_cast<std::size_t>(i)].CountryName.view()), table.entries[static_cast<std::size_t>(i)]};
  std::sort(sorted.begin(), sorted.begin() + count,
            [](const auto& a, const auto& b) { return isam::CompareKeys(a.first, b.first) < 0; });
  for (int i = 0; i < count; ++i) table.entries[static_cast<std::size_t>(i)] = sorted[static_cast<std::size_t>(i)].second;
}

bool ReadRefRecord(const isam::Fileblock& referenceDb, RefRecord& record, RecordRef ref) {
  std::memset(&record, 0, sizeof record);
  std::size_t length = 0;
  return isam::GetVariableRecord(referenceDb, ref, &record, sizeof record, length);
}

bool ReadRefRecord(BankData& data, RefRecord& record, RecordRef ref) {
  const isam::Fileblock* db = data.ReferenceDb();
  if (db == nullptr) return false;
  return ReadRefRecord(*db, record, ref);
}

}  // namespace tessaro
