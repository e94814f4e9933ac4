#include "bankdir/bank_data.hpp"

#include <sys/stat.h>

#include <utility>

#include "bankdir/records.hpp"
#include "support/files.hpp"

namespace tessaro {

namespace {

std::string FileName(const char* name, const char* extension) { return std::string(name) + "." + extension; }

// Opens one fileblock of the set; "" when it opened, else what is wrong with which file.
std::string OpenPart(isam::Fileblock& fileblock, const std::string& directory, const char* name,
                     const char* dataExt, const char* indexExt) {
  const std::string dataName = FileName(name, dataExt);
  const std::string indexName = FileName(name, indexExt);
  const std::string base = AddBackslash(directory);
  const isam::OpenResult r = isam::OpenFileblockFiles(fileblock, base + dataName, base + indexName);
  if (r.ok()) return {};
  return (r.inIndex ? indexName : dataName) + " " + isam::ProblemText(r.problem);
}

// The records must have the layouts the lookups read: a bank directory entry of any other
// length would leave part of the record unset, and a reference record of a known type with
// another length was not written for this layout.
std::string CheckBankDirectory(const isam::Fileblock& fileblock) {
  const std::string dataName = FileName(kBankDirectoryName, kBankDirectoryDataExt);
  if (fileblock.FixedLength() != sizeof(BankRecord))
    return dataName + " is damaged: its records have " + std::to_string(fileblock.FixedLength()) + " bytes, not " +
           std::to_string(sizeof(BankRecord));
  // Key 1 finds a bank, key 2 searches by place.
  if (fileblock.KeyCount() < 2) return FileName(kBankDirectoryName, kBankDirectoryIndexExt) + " is damaged: key 2 is missing";
  return {};
}

std::string CheckReferenceDb(const isam::Fileblock& fileblock) {
  const std::string dataName = FileName(kReferenceDbName, kReferenceDbDataExt);
  // The rule walks use all four keys; a missing one would silently skip its rule records.
  if (fileblock.KeyCount() < 4) return FileName(kReferenceDbName, kReferenceDbIndexExt) + " is damaged: it lacks keys";
  for (RecordRef ref = 1; ref <= fileblock.RecordCount(); ++ref) {
    const std::string_view bytes = isam::RecordBytes(fileblock, ref);
    const std::size_t typeAt = offsetof(RefRecord, RecordType);
    bool fits = bytes.size() > typeAt && bytes.size() <= kRefRecordSize;
    if (fits) {
      const auto type = static_cast<std::uint8_t>(bytes[typeAt]);
      const bool known = type == kValidityRecordType || type == kCountryRecordType || type == kRuleRecordType;
      fits = !known || bytes.size() == RefRecordStoredLength(type);
    }
    if (!fits)
      return dataName + " is damaged: record " + std::to_string(ref) + " has " + std::to_string(bytes.size()) +
             " bytes, which its type does not allow";
  }
  return {};
}

}  // namespace

BankData::BankData(std::string directory) : directory_(std::move(directory)) {}

bool BankData::Open() {
  if (!settled_.load(std::memory_order_acquire)) {
    std::call_once(opened_, [this] { OpenOnce(); });
    settled_.store(true, std::memory_order_release);
  }
  return available_;
}

const std::string& BankData::Problem() {
  Open();
  return problem_;
}

void BankData::OpenOnce() {
  struct stat st {};
  if (::stat(directory_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    problem_ = "the directory does not exist";
    return;
  }
  problem_ = OpenPart(bankDirectory_, directory_, kBankDirectoryName, kBankDirectoryDataExt, kBankDirectoryIndexExt);
  if (problem_.empty()) problem_ = CheckBankDirectory(bankDirectory_);
  if (problem_.empty())
    problem_ = OpenPart(referenceDb_, directory_, kReferenceDbName, kReferenceDbDataExt, kReferenceDbIndexExt);
  if (problem_.empty()) problem_ = CheckReferenceDb(referenceDb_);
  available_ = problem_.empty();
  if (!available_) {
    // Half a data set is no data set: nothing stays open.
    isam::CloseFileblock(bankDirectory_);
    isam::CloseFileblock(referenceDb_);
  }
}

}  // namespace tessaro
