/*
 * Collects records and key entries in memory; Serialize lays out the data file and the index file
 * byte by byte, and WriteFiles stores them. Records get their references in the order they are
 * added, while each key's entries are sorted only when serialized, so AddKey may be called in any
 * order. The data file's checksum is written into the index header, which ties the two files
 * together, so the data bytes are finished before the index is built.
 */
#include "isam/fileblock_writer.hpp"

#include <algorithm>
#include <cstdio>

namespace tessaro::isam {

namespace {

// Lowest byte first, the byte order of every number in both files.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Overwrites eight bytes reserved earlier by a Put64 of 0; `at` + 8 must lie inside `out`.
void Patch64(std::string& out, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// fclose is checked as well as fwrite, because buffered bytes can still fail to reach the file
// when it is flushed on close.
bool WriteFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot create " + path;
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

// A key count outside 0..kMaxKeys is clamped (7 becomes 4, -1 becomes 0), so entries_ is never
// indexed past its slots.
FileblockWriter::FileblockWriter(int keyCount, std::uint32_t fixedLength)
    : keyCount_(std::clamp(keyCount, 0, kMaxKeys)), fixedLength_(fixedLength) {}

RecordRef FileblockWriter::AddRecord(std::string_view bytes) {
  // The reference is the new size of records_, so the first record is 1 and 0 stays free to signal
  // refusal.
  if (fixedLength_ > 0 && bytes.size() != fixedLength_) return 0;
  records_.emplace_back(bytes);
  return static_cast<RecordRef>(records_.size());
}

bool FileblockWriter::AddKey(int keyNumber, std::string_view key, RecordRef ref) {
  if (keyNumber < 1 || keyNumber > keyCount_ || key.size() > kMaxKeyLength) return false;
  // Only records already added can be referenced, so records must be added before the keys that
  // point at them.
  if (ref == 0 || ref > records_.size()) return false;
  entries_[keyNumber - 1].push_back(Entry{std::string(key), ref});
  return true;
}

void FileblockWriter::Serialize(std::string& data, std::string& index) const {
  // Data file: header, offset table (variable records), record bytes.
  data.assign(kDataMagic, sizeof kDataMagic);
  // Header: magic, version, record count, fixed length, four zero bytes, body size at 24 and
  // checksum at 32, 40 bytes in all.
  Put32(data, kFormatVersion);
  Put32(data, RecordCount());
  Put32(data, fixedLength_);
  Put32(data, 0);
  Put64(data, 0);  // body size, patched below
  Put64(data, 0);  // checksum, patched below
  // Variable records get RecordCount() + 1 running offsets from the start of the record bytes,
  // beginning with 0; record n spans offsets n-1 to n. Records of 3, 5 and 2 bytes give 0, 3, 8,
  // 10.
  if (fixedLength_ == 0) {
    std::uint32_t offset = 0;
    Put32(data, 0);
    for (const auto& r : records_) {
      offset += static_cast<std::uint32_t>(r.size());
      Put32(data, offset);
    }
  }
  for (const auto& r : records_) data += r;
  // The checksum covers everything after the header, the offset table included.
  const std::string_view dataBody = std::string_view(data).substr(kDataHeaderSize);
  const std::uint64_t dataSum = Checksum(dataBody);
  Patch64(data, 24, dataBody.size());
  Patch64(data, kDataChecksumOffset, dataSum);

  // Index file: header, key directory, entries in key order (stable for equal keys).
  index.assign(kIndexMagic, sizeof kIndexMagic);
  Put32(index, kFormatVersion);
  Put32(index, static_cast<std::uint32_t>(keyCount_));
  Put32(index, RecordCount());
  Put32(index, 0);
  // The index header carries the data file's checksum; this is how an index is matched to its data
  // file when opened.
  Put64(index, dataSum);
  Put64(index, 0);  // checksum, patched below
  // Directory slots beyond keyCount_ stay zero and so read as keys with 0 entries.
  const std::size_t directory = index.size();
  index.append(kIndexDirectorySize, '\0');
  for (int k = 0; k < keyCount_; ++k) {
    std::vector<Entry> sorted = entries_[k];
    // stable_sort keeps equal keys in the order AddKey received them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return CompareKeys(a.key, b.key) < 0; });
    // The width is the longest key of this key number, so all its entries have one size: 1 length
    // byte, width key bytes, 4 reference bytes. Keys of 3 and 5 bytes give width 5 and 10-byte
    // entries; a key with no entries gets width 0.
    std::uint32_t width = 0;
    for (const auto& e : sorted) width = std::max(width, static_cast<std::uint32_t>(e.key.size()));
    std::string slot;
    Put32(slot, static_cast<std::uint32_t>(sorted.size()));
    Put32(slot, width);
    // The entries start at the current end of the index, so key slots follow each other in
    // key-number order.
    Put64(slot, index.size());
    index.replace(directory + 16 * static_cast<std::size_t>(k), 16, slot);
    for (const auto& e : sorted) {
      index.push_back(static_cast<char>(e.key.size()));
      index += e.key;
      index.append(width - e.key.size(), '\0');
      Put32(index, e.ref);
    }
  }
  // Computed last because it covers the directory and every entry after the 40-byte header.
  Patch64(index, kIndexChecksumOffset, Checksum(std::string_view(index).substr(kIndexHeaderSize)));
}

bool FileblockWriter::WriteFiles(const std::string& dataPath, const std::string& indexPath, std::string& error) const {
  std::string data;
  std::string index;
  Serialize(data, index);
  // The index is not attempted when the data file fails, and `error` holds the message of the
  // first failure.
  return WriteFile(dataPath, data, error) && WriteFile(indexPath, index, error);
}

}  // namespace tessaro::isam
