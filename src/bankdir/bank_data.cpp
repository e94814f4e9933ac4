#include "bankdir/bank_data.hpp"

#include <utility>

#include "support/files.hpp"

namespace tessaro {

BankData::BankData(std::string directory) : directory_(std::move(directory)) {
  isam::StartEngine(engine_, false);
}

BankData::~BankData() {
  CloseReferenceDb();
  CloseBankDirectory();
  isam::EndEngine(engine_);
}

bool BankData::OpenReferenceDb() {
  if (referenceDbOpen_.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  isam::SetDefaultExtensions(engine_, kReferenceDbDataExt, kReferenceDbIndexExt);
  if (!referenceDb_.IsOpen()) {
    isam::OpenFileblock(engine_, referenceDb_, AddBackslash(directory_) + kReferenceDbName);
    // The engine's own extensions come back after the reference database.
    isam::SetDefaultExtensions(engine_, "spa", "spa");
  }
  referenceDbOpen_.store(referenceDb_.IsOpen(), std::memory_order_release);
  return referenceDb_.IsOpen();
}

bool BankData::OpenBankDirectory() {
  if (bankDirectoryOpen_.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  isam::SetDefaultExtensions(engine_, kBankDirectoryDataExt, kBankDirectoryIndexExt);
  if (!bankDirectory_.IsOpen()) isam::OpenFileblock(engine_, bankDirectory_, AddBackslash(directory_) + kBankDirectoryName);
  bankDirectoryOpen_.store(bankDirectory_.IsOpen(), std::memory_order_release);
  return bankDirectory_.IsOpen();
}

void BankData::CloseReferenceDb() {
  std::lock_guard<std::mutex> lock(mutex_);
  referenceDbOpen_.store(false, std::memory_order_release);
  isam::CloseFileblock(referenceDb_);
}

void BankData::CloseBankDirectory() {
  std::lock_guard<std::mutex> lock(mutex_);
  bankDirectoryOpen_.store(false, std::memory_order_release);
  isam::CloseFileblock(bankDirectory_);
}

}  // namespace tessaro
