/*
 * Searches and formats the bank directory. NarrowBankDirectory walks one key from a low key up to
 * a high bound and returns the references it accepts. BankRowOf reads one reference and builds a
 * fixed-column list row with its BIC. An unavailable data set gives no references, and an
 * unreadable record gets a row of asterisks.
 */
#include "bankdir/bank_search.hpp"

#include <algorithm>
#include <cstring>

#include "bankdir/lookups.hpp"
#include "isam/fileblock.hpp"
#include "support/digits.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Compares the start of `key` with `bound` over the bound's length; a key shorter than the
// bound compares as its prefix would.
int CompareWithBound(std::string_view key, std::string_view bound) {
  // Cutting the key to the bound's length makes the bound inclusive for every key that starts with
  // it. For example, the key MUENCHEN against the bound MUE compares only MUE and stays in range.
  return isam::CompareKeys(key.substr(0, bound.size()), bound);
}

}  // namespace

std::vector<RecordRef> NarrowBankDirectory(BankData& data, int keyNumber, std::string_view lowKey,
                                           std::string_view highKey, const BankFilter& keep) {
  std::vector<RecordRef> refs;
  const isam::Fileblock* directory = data.BankDirectory();
  if (directory == nullptr) return refs;
  isam::Cursor cursor;
  std::string_view key;
  RecordRef ref = 0;
  BankRecord record;
  bool more = isam::SearchKey(*directory, cursor, keyNumber, lowKey, key, ref);
  while (more && CompareWithBound(key, highKey) <= 0) {
    const bool read = isam::GetRecord(*directory, ref, &record, sizeof record);
    // A record that cannot be read is kept rather than dropped, so its row can show it as
    // unreadable. An empty filter keeps every record.
    if (!read || !keep || keep(record)) refs.push_back(ref);
    more = isam::NextKey(*directory, cursor, key, ref);
  }
  return refs;
}

bool ReadBankRecord(BankData& data, RecordRef ref, BankRecord& record) {
  const isam::Fileblock* directory = data.BankDirectory();
  if (directory != nullptr && isam::GetRecord(*directory, ref, &record, sizeof record)) return true;
  // On failure the record is zeroed, so callers never see partial or earlier fields.
  std::memset(&record, 0, sizeof record);
  return false;
}

BankFilter BankOfCountry(std::uint8_t country) {
  return [country](const BankRecord& record) { return record.Country == country; };
}

std::string BankSearchPrefix(std::uint8_t country, std::string_view searchText) {
  std::string folded = UpperStr(FoldUmlauts(TrimStr(searchText)));
  // The limit applies to the folded, upper-cased text. The country byte is then put in front as
  // the key's first byte.
  if (folded.size() > kBankSearchTextLimit) folded.resize(kBankSearchTextLimit);
  return std::string(1, static_cast<char>(country)) + folded;
}

std::string BankRowText(const BankRecord& record, std::string_view bic) {
  // The trimmed postal code is right-aligned to five places and its blanks become zeros. For
  // example, "1067" becomes " 1067" and then "01067".
  std::string postal = AlignStr(TrimStr(record.PostalCode.view()), 5, 'R');
  std::replace(postal.begin(), postal.end(), ' ', '0');
  const CountryContext germany{kHomeGermany};
  std::string row = " " + postal + " ";
  row += AlignStr(record.Place.view(), 26, 'L');
  row += AlignStr(record.ShortName.view(), 28, 'L');
  row += AlignStr(FormatBankCode(germany, BankCodeText(germany, record.BankCode.get())), 10, 'L');
  row += std::string(3, ' ');
  row += AlignStr(bic, 11, 'L');
  row += std::string(10, ' ');
  return row;
}

std::string UnreadableBankRow() { return " " + std::string(251, '*') + " "; }

std::string BankRowOf(BankData& data, RecordRef ref) {
  BankRecord record;
  if (!ReadBankRecord(data, ref, record)) return UnreadableBankRow();
  const CountryContext germany{kHomeGermany};
  const std::string bic = BicForBankCode(data, germany, BankCodeText(germany, record.BankCode.get()));
  return BankRowText(record, bic);
}

std::string BankListHeader() {
  std::string header = " PLZ   Ort" + std::string(23, ' ') + "Bank-Bezeichnung" + std::string(12, ' ') + "Bankleitzahl BIC";
  header.resize(255, ' ');
  return header;
}

}  // namespace tessaro
