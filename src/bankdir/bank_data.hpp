// bankdir/bank_data: the two fileblocks of one data directory: the bank directory "BLZ"
// (BLZ.DAT, BLZ.IDX) and the reference database "Sepa_Mini" (Sepa_Mini.dat, Sepa_Mini.idx).
// Each is opened read-only by the first lookup that needs it and then stays open; the open
// is thread-safe, and an open fileblock is shared read-only by any number of threads.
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
  ~BankData();
  BankData(const BankData&) = delete;
  BankData& operator=(const BankData&) = delete;

  // True when the fileblock is open afterwards; a second call returns at once.
  bool OpenBankDirectory();
  bool OpenReferenceDb();
  // Close when open. Must not run while another thread still reads that fileblock.
  void CloseBankDirectory();
  void CloseReferenceDb();

  // The open fileblock, opened on demand; nullptr when it cannot be opened.
  const isam::Fileblock* BankDirectory() { return OpenBankDirectory() ? &bankDirectory_ : nullptr; }
  const isam::Fileblock* ReferenceDb() { return OpenReferenceDb() ? &referenceDb_ : nullptr; }

  const std::string& Directory() const { return directory_; }

 private:
  std::string directory_;
  std::mutex mutex_;     // guards opening and closing (and the engine's default extensions)
  isam::Engine engine_;
  isam::Fileblock bankDirectory_;
  isam::Fileblock referenceDb_;
  std::atomic<bool> bankDirectoryOpen_{false};
  std::atomic<bool> referenceDbOpen_{false};
};

}  // namespace tessaro
