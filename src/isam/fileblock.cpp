/*
 * Gives read-only keyed access to a pair of files, a data file and an index file, both read whole
 * into memory. Validate checks both before anything is served: the magic, the version, the sizes,
 * the checksums and the structure. It also checks that the index belongs to this data file,
 * through the record count and the data checksum. Lookups binary-search the sorted entries of one
 * key; each entry holds a length byte, `width` key bytes and a 4-byte 1-based record reference.
 * Short keys are also copied into packed integers for faster searching. Every open first closes,
 * and any failure leaves the fileblock closed and empty.
 */
#include "isam/fileblock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace tessaro::isam {

namespace {

// Bytes are read as little-endian whatever the host order is.
std::uint32_t Load32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t Load64(const unsigned char* p) {
  return static_cast<std::uint64_t>(Load32(p)) | static_cast<std::uint64_t>(Load32(p + 4)) << 32;
}

// Reads the whole file; the size is not taken from fstat alone, so a file that changes while
// it is read still gives the bytes that were read (the checksums decide about them).
FileProblem ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing path counts as kMissing; any other open failure is kUnreadable.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileProblem::kMissing : FileProblem::kUnreadable;
  struct stat st {};
  FileProblem problem = FileProblem::kNone;
  // Directories, devices and the like are refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = FileProblem::kUnreadable;
  } else {
    // The extra byte lets a file of exactly st_size end with a read of 0. If the buffer fills, it
    // is doubled, so a file that grew is still read to its end.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
      if (have == bytes.size()) bytes.resize(bytes.size() * 2);
      const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
      if (n == 0) break;
      if (n < 0) {
        // A read interrupted by a signal is retried.
        if (errno == EINTR) continue;
        problem = FileProblem::kUnreadable;
        break;
      }
      have += static_cast<std::size_t>(n);
    }
    // Only the bytes actually read are kept.
    bytes.resize(have);
  }
  ::close(fd);
  return problem;
}

// True when the file's first bytes (as many as it has, up to 8) are the magic.
bool StartsWithMagic(std::string_view file, const char (&magic)[8]) {
  // Only as many bytes as the file has are compared. An empty file, n = 0, therefore counts as
  // starting with the magic.
  const std::size_t n = file.size() < sizeof magic ? file.size() : sizeof magic;
  return file.substr(0, n) == std::string_view(magic, n);
}

// inIndex tells the caller which of the two files the problem belongs to.
OpenResult Fail(FileProblem problem, bool inIndex = false) { return OpenResult{problem, inIndex}; }

}  // namespace

int CompareKeys(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned char, and a prefix sorts first.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::uint64_t PackKey(std::string_view key) {
  // Key bytes fill the value from its most significant byte downward, and the length sits in the
  // low bits. For short keys, integer order then follows byte order. A key that is a prefix of
  // another sorts first, because its missing bytes are zero and its length is smaller. For
  // example, "A" becomes 0x41 in the top byte plus 1.
  std::uint64_t packed = key.size();
  for (std::size_t i = 0; i < key.size() && i < kPackedKeyBytes; ++i)
    packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
  return packed;
}

const char* ProblemText(FileProblem problem) {
  switch (problem) {
    case FileProblem::kNone: return "is in order";
    case FileProblem::kMissing: return "is missing";
    case FileProblem::kUnreadable: return "cannot be read";
    case FileProblem::kNotAFileblock: return "is not a fileblock of this format";
    case FileProblem::kWrongSize: return "has the wrong size (truncated?)";
    case FileProblem::kBadChecksum: return "is damaged or truncated (bad checksum)";
    case FileProblem::kDamaged: return "is damaged (broken structure)";
    case FileProblem::kIndexOfOtherData: return "is the index of another data file";
  }
  // Reached only for values outside the named enumerators.
  return "cannot be opened";
}

// The data runs through four 64-bit lanes in 32-byte blocks. The tail is taken in 8-byte pieces,
// zero-padded, spread over the lanes in turn, then everything is folded and mixed.
std::uint64_t Checksum(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ULL;
  std::uint64_t lane[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL,
                           0x082EFA98EC4E6C89ULL};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  while (n >= 32) {
    for (int j = 0; j < 4; ++j) lane[j] = std::rotl((lane[j] ^ Load64(p + 8 * j)) * kPrime, 27);
    p += 32;
    n -= 32;
  }
  int j = 0;
  while (n > 0) {
    unsigned char tail[8] = {};
    const std::size_t take = n < 8 ? n : 8;
    std::memcpy(tail, p, take);
    lane[j] = std::rotl((lane[j] ^ Load64(tail)) * kPrime, 27);
    j = (j + 1) & 3;
    p += take;
    n -= take;
  }
  // The length is folded in because the zero padding of the tail would otherwise make inputs that
  // differ only by trailing zero bytes hash alike.
  std::uint64_t h = bytes.size() * kPrime;
  for (int k = 0; k < 4; ++k) h = std::rotl(h ^ lane[k], 17 + 8 * k) * kPrime;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

Fileblock::~Fileblock() { CloseFileblock(*this); }

std::uint32_t Fileblock::KeyEntries(int keyNumber) const {
  // Key numbers run from 1 to keyCount_; a closed fileblock or any other number gives 0.
  if (!open_ || keyNumber < 1 || keyNumber > keyCount_) return 0;
  return keys_[keyNumber - 1].entries;
}

// The members are filled as the checks go. On any failure the opening function closes the
// fileblock, so partly set members never stay visible.
OpenResult Fileblock::Validate() {
  // Data file.
  const auto* d = reinterpret_cast<const unsigned char*>(data_.data());
  const std::size_t dsize = data_.size();
  // An empty or cut file that begins as a fileblock is short, anything else is not one.
  if (!StartsWithMagic(data_, kDataMagic)) return Fail(FileProblem::kNotAFileblock);
  if (dsize < kDataHeaderSize) return Fail(FileProblem::kWrongSize);
  if (Load32(d + 8) != kFormatVersion) return Fail(FileProblem::kNotAFileblock);
  if (Load32(d + 20) != 0) return Fail(FileProblem::kDamaged);
  recordCount_ = Load32(d + 12);
  fixedLength_ = Load32(d + 16);
  // The stored body size must equal the actual one, so a truncated or extended file is reported as
  // wrong size before the checksum runs.
  if (Load64(d + 24) != dsize - kDataHeaderSize) return Fail(FileProblem::kWrongSize);
  const std::uint64_t dataSum = Load64(d + kDataChecksumOffset);
  const std::string_view dataBody(data_.data() + kDataHeaderSize, dsize - kDataHeaderSize);
  if (Checksum(dataBody) != dataSum) return Fail(FileProblem::kBadChecksum);
  const std::size_t body = dsize - kDataHeaderSize;
  if (fixedLength_ > 0) {
    // Example: 3 records of length 10 need a body of exactly 30 bytes.
    if (static_cast<std::uint64_t>(recordCount_) * fixedLength_ != body) return Fail(FileProblem::kDamaged);
    offsets_ = nullptr;
    records_ = d + kDataHeaderSize;
    recordBytes_ = body;
  } else {
    // Variable records use a table of recordCount_ + 1 offsets. The first is 0, the offsets never
    // decrease, and the last equals the size of the record area. Example: 2 records with offsets
    // 0, 5, 9 are 5 and 4 bytes long, with recordBytes_ = 9.
    const std::uint64_t table = (static_cast<std::uint64_t>(recordCount_) + 1) * 4;
    if (table > body) return Fail(FileProblem::kDamaged);
    offsets_ = d + kDataHeaderSize;
    records_ = offsets_ + table;
    recordBytes_ = body - static_cast<std::size_t>(table);
    std::uint32_t previous = 0;
    if (Load32(offsets_) != 0) return Fail(FileProblem::kDamaged);
    for (std::uint32_t i = 1; i <= recordCount_; ++i) {
      const std::uint32_t o = Load32(offsets_ + 4 * static_cast<std::size_t>(i));
      if (o < previous || o > recordBytes_) return Fail(FileProblem::kDamaged);
      previous = o;
    }
    if (previous != recordBytes_) return Fail(FileProblem::kDamaged);
  }

  // Index file.
  const auto* x = reinterpret_cast<const unsigned char*>(index_.data());
  const std::size_t xsize = index_.size();
  if (!StartsWithMagic(index_, kIndexMagic)) return Fail(FileProblem::kNotAFileblock, true);
  if (xsize < kIndexHeaderSize + kIndexDirectorySize) return Fail(FileProblem::kWrongSize, true);
  if (Load32(x + 8) != kFormatVersion) return Fail(FileProblem::kNotAFileblock, true);
  const std::string_view indexBody(index_.data() + kIndexHeaderSize, xsize - kIndexHeaderSize);
  if (Checksum(indexBody) != Load64(x + kIndexChecksumOffset)) return Fail(FileProblem::kBadChecksum, true);
  // A valid index whose record count or recorded data checksum differs from this data file belongs
  // to another data file.
  if (Load32(x + 16) != recordCount_ || Load64(x + 24) != dataSum) return Fail(FileProblem::kIndexOfOtherData, true);
  const std::uint32_t keyCount = Load32(x + 12);
  if (keyCount > static_cast<std::uint32_t>(kMaxKeys) || Load32(x + 20) != 0) return Fail(FileProblem::kDamaged, true);
  keyCount_ = static_cast<int>(keyCount);
  // The directory has kMaxKeys slots of 16 bytes each: entries, width, offset. Slots beyond
  // keyCount_ must be entirely zero.
  for (int k = 0; k < kMaxKeys; ++k) {
    const unsigned char* slot = x + kIndexHeaderSize + 16 * static_cast<std::size_t>(k);
    KeySlot& key = keys_[k];
    key = KeySlot{};
    const std::uint32_t entries = Load32(slot);
    const std::uint32_t width = Load32(slot + 4);
    const std::uint64_t offset = Load64(slot + 8);
    if (k >= keyCount_) {
      if (entries != 0 || width != 0 || offset != 0) return Fail(FileProblem::kDamaged, true);
      continue;
    }
    if (width > kMaxKeyLength) return Fail(FileProblem::kDamaged, true);
    // Each entry is 1 length byte, then width key bytes, then a 4-byte reference. This is the
    // width + 5 stride that FileblockAccess uses.
    const std::uint64_t entrySize = 1 + static_cast<std::uint64_t>(width) + 4;
    if (offset < kIndexHeaderSize + kIndexDirectorySize || offset > xsize) return Fail(FileProblem::kDamaged, true);
    // Dividing instead of multiplying avoids overflow in entries * entrySize and keeps every entry
    // inside the file.
    if (entries > (xsize - offset) / entrySize) return Fail(FileProblem::kDamaged, true);
    key.entries = entries;
    key.width = width;
    key.base = x + offset;
    const bool pack = width <= kPackedKeyBytes;
    if (pack) {
      key.packed.reserve(entries);
      key.packedRefs.reserve(entries);
    }
    std::string_view previous;
    for (std::uint32_t e = 0; e < entries; ++e) {
      const unsigned char* entry = key.base + e * entrySize;
      // These checks let later lookups read entries without bounds checks: each length fits the
      // width, each reference is 1..recordCount_, and keys never decrease. Equal neighbours,
      // meaning duplicate keys, are accepted.
      if (entry[0] > width) return Fail(FileProblem::kDamaged, true);
      const std::uint32_t ref = Load32(entry + 1 + width);
      if (ref == 0 || ref > recordCount_) return Fail(FileProblem::kDamaged, true);
      const std::string_view current(reinterpret_cast<const char*>(entry + 1), entry[0]);
      if (e > 0 && CompareKeys(previous, current) > 0) return Fail(FileProblem::kDamaged, true);
      previous = current;
      if (pack) {
        key.packed.push_back(PackKey(current));
        key.packedRefs.push_back(ref);
      }
    }
  }
  return {};
}

namespace {

// Any failure leaves the fileblock closed, with its buffers released.
OpenResult Finish(Fileblock& fileblock, OpenResult result) {
  if (!result.ok()) CloseFileblock(fileblock);
  return result;
}

}  // namespace

OpenResult OpenFileblockFiles(Fileblock& fileblock, const std::string& dataPath, const std::string& indexPath) {
  CloseFileblock(fileblock);
  if (const FileProblem p = ReadWholeFile(dataPath, fileblock.data_); p != FileProblem::kNone)
    return Finish(fileblock, Fail(p));
  // The index is read only after the data file was read successfully.
  if (const FileProblem p = ReadWholeFile(indexPath, fileblock.index_); p != FileProblem::kNone)
    return Finish(fileblock, Fail(p, true));
  const OpenResult result = fileblock.Validate();
  // open_ is set only after validation, because every lookup refuses a fileblock that is not open.
  fileblock.open_ = result.ok();
  return Finish(fileblock, result);
}

OpenResult OpenFileblockMemory(Fileblock& fileblock, std::string_view data, std::string_view index) {
  CloseFileblock(fileblock);
  fileblock.data_.assign(data);
  fileblock.index_.assign(index);
  const OpenResult result = fileblock.Validate();
  fileblock.open_ = result.ok();
  return Finish(fileblock, result);
}

// Swapping with an empty string frees the capacity, which clear() would keep.
void CloseFileblock(Fileblock& fileblock) {
  // The memory goes back at once: a closed fileblock holds nothing.
  std::string().swap(fileblock.data_);
  std::string().swap(fileblock.index_);
  fileblock.open_ = false;
  fileblock.recordCount_ = 0;
  fileblock.fixedLength_ = 0;
  fileblock.keyCount_ = 0;
  fileblock.offsets_ = nullptr;
  fileblock.records_ = nullptr;
  fileblock.recordBytes_ = 0;
  for (auto& k : fileblock.keys_) k = Fileblock::KeySlot{};
}

// Reads the private parts for the free functions below.
struct FileblockAccess {
  static const Fileblock::KeySlot* Key(const Fileblock& f, int keyNumber) {
    if (!f.open_ || keyNumber < 1 || keyNumber > f.keyCount_) return nullptr;
    return &f.keys_[keyNumber - 1];
  }
  static std::string_view EntryKey(const Fileblock::KeySlot& k, std::uint32_t e) {
    // Entries are found by stride, so e must be below entries; the callers check this first.
    const unsigned char* entry = k.base + static_cast<std::size_t>(e) * (k.width + 5);
    return {reinterpret_cast<const char*>(entry + 1), entry[0]};
  }
  static RecordRef EntryRef(const Fileblock::KeySlot& k, std::uint32_t e) {
    const unsigned char* entry = k.base + static_cast<std::size_t>(e) * (k.width + 5);
    return Load32(entry + 1 + k.width);
  }
  // First entry whose key is not less than `key`.
  static std::uint32_t LowerBound(const Fileblock::KeySlot& k, std::string_view key) {
    // The packed path applies only when the searched key fits the packed form; longer keys fall
    // back to the full comparison below.
    if (!k.packed.empty() && key.size() <= kPackedKeyBytes) {
      // Halving without a branch on the comparison (a conditional move): the outcome of each
      // step is a coin toss that a branch predictor would mostly guess wrong.
      const std::uint64_t target = PackKey(key);
      const std::uint64_t* base = k.packed.data();
      std::size_t length = k.packed.size();
      while (length > 1) {
        const std::size_t half = length / 2;
        // Example: packed 10, 20, 30, 40, 50 with target 35. Length 5 steps to index 2, because 30
        // < 35. Lengths 3 and 2 then stay there, because 40 is not below 35.
        base += base[half] < target ? half : 0;
        length -= half;
      }
      // In the example the last element, 30, is still below 35, so 1 is added and the result is
      // index 3. The same step returns size() when the target is greater than every key.
      return static_cast<std::uint32_t>(base - k.packed.data()) + (*base < target ? 1U : 0U);
    }
    std::uint32_t lo = 0;
    std::uint32_t hi = k.entries;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (CompareKeys(EntryKey(k, mid), key) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }
  static std::string_view Record(const Fileblock& f, RecordRef ref) {
    // References are 1-based. Zero or a reference past the count gives an empty view.
    if (!f.open_ || ref == 0 || ref > f.recordCount_) return {};
    const auto* base = reinterpret_cast<const char*>(f.records_);
    if (f.fixedLength_ > 0) return {base + static_cast<std::size_t>(ref - 1) * f.fixedLength_, f.fixedLength_};
    // Record ref spans the offsets stored at ref - 1 and ref.
    const std::uint32_t from = Load32(f.offsets_ + 4 * static_cast<std::size_t>(ref - 1));
    const std::uint32_t to = Load32(f.offsets_ + 4 * static_cast<std::size_t>(ref));
    return {base + from, static_cast<std::size_t>(to - from)};
  }
};

bool FindKey(const Fileblock& fileblock, int keyNumber, std::string_view key, RecordRef& ref) {
  const auto* k = FileblockAccess::Key(fileblock, keyNumber);
  // A key longer than kMaxKeyLength cannot be stored, so it is refused before searching. With
  // duplicate keys the lower bound yields the reference of the first equal entry.
  if (k == nullptr || key.size() > kMaxKeyLength) return false;
  const std::uint32_t e = FileblockAccess::LowerBound(*k, key);
  if (e >= k->entries) return false;
  if (!k->packed.empty() && key.size() <= kPackedKeyBytes) {
    // Answered from the packed keys alone, without touching the index entries.
    if (k->packed[e] != PackKey(key)) return false;
    ref = k->packedRefs[e];
    return true;
  }
  if (FileblockAccess::EntryKey(*k, e) != key) return false;
  ref = FileblockAccess::EntryRef(*k, e);
  return true;
}

bool SearchKey(const Fileblock& fileblock, Cursor& cursor, int keyNumber, std::string_view key,
               std::string_view& foundKey, RecordRef& ref) {
  // The cursor is reset first, so a failed search leaves it invalid for NextKey.
  cursor = Cursor{keyNumber, 0, false};
  const auto* k = FileblockAccess::Key(fileblock, keyNumber);
  if (k == nullptr) return false;
  // This is the first key not less than the searched one, not an exact match, so it can start a
  // range or prefix walk.
  const std::uint32_t e = FileblockAccess::LowerBound(*k, key);
  if (e >= k->entries) return false;
  cursor.position = e;
  cursor.valid = true;
  foundKey = FileblockAccess::EntryKey(*k, e);
  ref = FileblockAccess::EntryRef(*k, e);
  return true;
}

bool NextKey(const Fileblock& fileblock, Cursor& cursor, std::string_view& foundKey, RecordRef& ref) {
  const auto* k = FileblockAccess::Key(fileblock, cursor.keyNumber);
  if (k == nullptr || !cursor.valid) return false;
  // Stepping past the last entry invalidates the cursor; further calls keep returning false.
  if (cursor.position + 1 >= k->entries) {
    cursor.valid = false;
    return false;
  }
  ++cursor.position;
  foundKey = FileblockAccess::EntryKey(*k, cursor.position);
  ref = FileblockAccess::EntryRef(*k, cursor.position);
  return true;
}

bool GetRecord(const Fileblock& fileblock, RecordRef ref, void* buffer, std::size_t bufferSize) {
  // Only fixed-length files are served here, and the buffer must be exactly one record long.
  if (fileblock.FixedLength() == 0 || bufferSize != fileblock.FixedLength()) return false;
  const std::string_view r = FileblockAccess::Record(fileblock, ref);
  if (r.empty()) return false;
  std::memcpy(buffer, r.data(), r.size());
  return true;
}

bool GetVariableRecord(const Fileblock& fileblock, RecordRef ref, void* buffer, std::size_t maxLength,
                       std::size_t& length) {
  // The reference is checked here because an empty variable record is legitimate, so an empty view
  // cannot signal failure.
  if (!fileblock.IsOpen() || ref == 0 || ref > fileblock.RecordCount()) return false;
  const std::string_view r = FileblockAccess::Record(fileblock, ref);
  if (r.size() > maxLength) return false;
  // An empty record copies nothing and still succeeds, with length 0.
  if (!r.empty()) std::memcpy(buffer, r.data(), r.size());
  length = r.size();
  return true;
}

// The view points into the fileblock's own buffer and stays valid only until it is closed or
// reopened.
std::string_view RecordBytes(const Fileblock& fileblock, RecordRef ref) {
  return FileblockAccess::Record(fileblock, ref);
}

}  // namespace tessaro::isam
