// isam/fileblock_writer: builds the two files of a fileblock in memory and writes them. Used
// by the data builder (tessaro-mkdata) and by tests that need a fileblock of their own; the
// program itself never writes a fileblock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isam/fileblock.hpp"

namespace tessaro::isam {

class FileblockWriter {
 public:
  // `fixedLength` 0: variable-length records; otherwise every record has exactly that length.
  FileblockWriter(int keyCount, std::uint32_t fixedLength);

  // Adds a record and returns its reference (1, 2, ...). A fixed-length fileblock refuses a
  // record of another length (returns 0).
  RecordRef AddRecord(std::string_view bytes);
  // Adds a key entry; false for a key number outside 1..keyCount, a key longer than 40 bytes or
  // an unknown reference. Equal keys keep the order in which they were added.
  bool AddKey(int keyNumber, std::string_view key, RecordRef ref);

  std::uint32_t RecordCount() const { return static_cast<std::uint32_t>(records_.size()); }

  // The two files' bytes.
  void Serialize(std::string& data, std::string& index) const;
  // Writes both files; false (with a message) when a file cannot be written.
  bool WriteFiles(const std::string& dataPath, const std::string& indexPath, std::string& error) const;

 private:
  struct Entry {
    std::string key;
    RecordRef ref;
  };
  int keyCount_;
  std::uint32_t fixedLength_;
  std::vector<std::string> records_;
  std::vector<Entry> entries_[kMaxKeys];
};

}  // namespace tessaro::isam
