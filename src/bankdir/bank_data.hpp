// bankdir/bank_data: the data set of one directory: the bank directory "BLZ" (BLZ.DAT,
// BLZ.IDX) and the reference database "Sepa_Mini" (Sepa_Mini.dat, Sepa_Mini.idx).
//
// The two are one unit. The rule records of the reference database decide about IBANs as
// much as the directory does (a "no IBAN" record must never silently drop out), so the data
// set is available only when both fileblocks open, verify and hold records of their stored
// layouts; otherwise every lookup sees no data at all, and Problem() says what is missing or
// damaged.
//
// The data set is opened once, by the first call that needs it, from whichever thread comes
// first; the outcome, success or failure, is kept for the object's lifetime. A missing or
// damaged data set therefore costs one attempt, not one per request, and a data set that
// opened keeps answering from the bytes it read even when its files are replaced or
// truncated underneath (they are read into memory, not mapped). To pick up new files, make a
// new BankData.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "isam/fileblock.hpp"

namespace tessaro {

inline constexpr const char* kBankDirectoryName = "BLZ";
inline constexpr const char* kBankDirectoryDataExt = "DAT";
inline constexpr const char* kBankDirectoryIndexExt = "IDX";
inline constexpr const char* kReferenceDbName = "Sepa_Mini";
inline constexpr const char* kReferenceDbDataExt = "dat";
inline constexpr const char* kReferenceDbIndexExt = "idx";

class BankData {
 public:
  explicit BankData(std::string directory = ".");
  BankData(const BankData&) = delete;
  BankData& operator=(const BankData&) = delete;

  // True when the data set is available; the first call opens it.
  bool Open();
  // What is missing or damaged, for a message ("Sepa_Mini.dat is missing"); empty while the
  // data set is available.
  const std::string& Problem();

  // The open fileblocks; nullptr when the data set is unavailable.
  const isam::Fileblock* BankDirectory() { return Open() ? &bankDirectory_ : nullptr; }
  const isam::Fileblock* ReferenceDb() { return Open() ? &referenceDb_ : nullptr; }

  const std::string& Directory() const { return directory_; }

 private:
  void OpenOnce();

  std::string directory_;
  std::once_flag opened_;
  // Set once the open has run: every lookup asks, so the answer must cost one load.
  std::atomic<bool> settled_{false};
  bool available_ = false;
  std::string problem_;
  isam::Fileblock bankDirectory_;
  isam::Fileblock referenceDb_;
};

}  // namespace tessaro
