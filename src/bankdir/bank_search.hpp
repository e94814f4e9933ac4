// bankdir/bank_search: the bank directory as a list that the user narrows. A walk over key 1
// (bank code) or key 2 (place) between a low and a high key with a per-record filter gives the
// references of one narrowing in key order, once; a list view then reads any row by position
// without walking again. The search key, the row layout and the header of the place search
// are built here too, so the dialog only shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bankdir/bank_data.hpp"
#include "bankdir/records.hpp"

namespace tessaro {

inline constexpr int kBankKeyByCode = 1;   // country byte + bank code and sequence
inline constexpr int kBankKeyByPlace = 2;  // country byte + folded, upper-cased place

// The longest part of a search text that narrows the place search (after folding).
inline constexpr std::size_t kBankSearchTextLimit = 15;

// Decides whether a directory entry belongs to the list.
using BankFilter = std::function<bool(const BankRecord&)>;

// The references, in key order, of the entries of key `keyNumber` of the bank directory that
// lie between `lowKey` and `highKey` and pass `keep`. Each bound is compared with the start of
// a key over the bound's own length only, so low = high = prefix gives exactly the keys that
// begin with the prefix, and empty bounds give the whole key. A record that cannot be read is
// kept (its row says so); an unavailable data set gives an empty list.
std::vector<RecordRef> NarrowBankDirectory(BankData& data, int keyNumber, std::string_view lowKey,
                                           std::string_view highKey, const BankFilter& keep);

// Reads the directory entry `ref`; false (record zeroed) when the data set is unavailable or
// there is no such record.
bool ReadBankRecord(BankData& data, RecordRef ref, BankRecord& record);

// The filter of the place search: only entries of `country` are shown.
BankFilter BankOfCountry(std::uint8_t country);

// The key prefix of a place search: the country byte, then the first 15 characters of the
// trimmed search text with umlauts folded ("ü" -> "ue", "ß" -> "ss"), upper-cased. The
// directory's place key is built the same way, so "Köln", "koeln" and "KÖLN" find the same.
std::string BankSearchPrefix(std::uint8_t country, std::string_view searchText);

inline constexpr std::size_t kBankRowWidth = 95;

// One row of the place search (95 characters): postal code, place, short name, bank code
// grouped 3-3-2, the BIC of the bank code as stored in its main entry. `bic` is passed in so
// that the caller decides how it is looked up.
std::string BankRowText(const BankRecord& record, std::string_view bic);
// The row of an entry that could not be read.
std::string UnreadableBankRow();
// The row of entry `ref`, with the BIC looked up by the entry's bank code for Germany.
std::string BankRowOf(BankData& data, RecordRef ref);
// The header over the rows, padded to 255 characters.
std::string BankListHeader();

}  // namespace tessaro
