// isam/fileblock: the read-only fileblock engine. A fileblock is a data file holding the
// records and an index file holding up to four keys over them; both are built once by the
// data builder and then only read, so the engine is a sorted store held in memory rather
// than a B-tree that supports writes.
//
// Data file: a header (magic, format version, record count, record layout, checksum), then a
// table of record offsets (variable-length records only), then the record bytes. A record
// reference is the record's number, 1 to the record count.
//
// Index file: a header (magic, format version, key count, record count, the checksum of the
// data file it belongs to, its own checksum), a directory of four key slots (entry count,
// slot width, offset) and, per key, the entries in key order: one length byte, the key bytes
// padded to the slot width, the 32-bit record reference. Keys are compared by CompareKeys,
// and equal keys keep the order in which they were added.
//
// Opening reads both files whole into memory the fileblock owns (a few MiB) and verifies
// everything a read could trip over (sizes, offsets, references, key order, both checksums),
// so a missing, short or damaged file makes the open fail with the reason, and an open
// fileblock never reads out of bounds. Because nothing stays mapped, a file truncated or
// rewritten in place afterwards cannot disturb a running reader: it keeps the bytes it
// opened. Reads never change the fileblock: cursors are small values owned by the caller,
// so any number of walks and threads can share one open fileblock. Closing it while another
// thread still reads is the caller's mistake to avoid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::isam {

inline constexpr int kMaxKeys = 4;
inline constexpr std::size_t kMaxKeyLength = 40;
// Record reference: the record's number, 1 to the record count; 0 is never a record.
using RecordRef = std::uint32_t;

// File layout constants, shared with the writer and the fuzz target.
inline constexpr char kDataMagic[8] = {'T', 'S', 'R', 'F', 'B', 'D', 'A', 'T'};
inline constexpr char kIndexMagic[8] = {'T', 'S', 'R', 'F', 'B', 'I', 'D', 'X'};
inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::size_t kDataHeaderSize = 40;
inline constexpr std::size_t kDataChecksumOffset = 32;
inline constexpr std::size_t kIndexHeaderSize = 40;
inline constexpr std::size_t kIndexChecksumOffset = 32;
inline constexpr std::size_t kIndexDirectorySize = kMaxKeys * 16;

// The checksum of both file kinds over everything after the header: a four-lane
// multiplicative hash over little-endian 64-bit words, fast enough to verify megabytes on
// every open.
std::uint64_t Checksum(std::string_view bytes);

// Why an open failed. The problem belongs to the data file unless `inIndex` says otherwise.
enum class FileProblem : std::uint8_t {
  kNone,
  kMissing,           // no such file
  kUnreadable,        // not a regular file, no permission, or a read error
  kNotAFileblock,     // wrong magic or format version
  kWrongSize,         // shorter or longer than its header says (truncated or appended to)
  kBadChecksum,       // the bytes do not match the stored checksum (damaged or truncated)
  kDamaged,           // a checksum-valid file whose structure is broken
  kIndexOfOtherData,  // the index was built for another data file
};

struct OpenResult {
  FileProblem problem = FileProblem::kNone;
  bool inIndex = false;
  bool ok() const { return problem == FileProblem::kNone; }
};

// A short English phrase for the problem, to follow the file's name ("is missing").
const char* ProblemText(FileProblem problem);

// The one order of keys: unsigned bytes, and a key that is a prefix of another sorts first.
int CompareKeys(std::string_view a, std::string_view b);

// A key of at most this many bytes packs into one 64-bit number: its bytes from the most
// significant end, zero bytes after them, and its length in the lowest byte. Numbers compare
// as CompareKeys compares the keys (a shorter key that is a prefix of a longer one has the
// same or smaller bytes and the smaller length).
inline constexpr std::size_t kPackedKeyBytes = 7;
std::uint64_t PackKey(std::string_view key);

class Fileblock {
 public:
  Fileblock() = default;
  ~Fileblock();
  Fileblock(const Fileblock&) = delete;
  Fileblock& operator=(const Fileblock&) = delete;

  bool IsOpen() const { return open_; }
  std::uint32_t RecordCount() const { return recordCount_; }
  // Length of every record of a fixed-length fileblock, 0 for variable-length records.
  std::uint32_t FixedLength() const { return fixedLength_; }
  int KeyCount() const { return keyCount_; }
  // Number of entries of key `keyNumber` (1 to 4); 0 for a key the fileblock does not have.
  std::uint32_t KeyEntries(int keyNumber) const;

 private:
  friend OpenResult OpenFileblockFiles(Fileblock&, const std::string&, const std::string&);
  friend OpenResult OpenFileblockMemory(Fileblock&, std::string_view, std::string_view);
  friend void CloseFileblock(Fileblock&);
  friend struct FileblockAccess;

  struct KeySlot {
    std::uint32_t entries = 0;
    std::uint32_t width = 0;      // key bytes per entry
    const unsigned char* base = nullptr;
    // Keys of at most kPackedKeyBytes bytes, each packed into one number that orders like the
    // key (see PackKey), built at open: a search compares integers in a small array instead
    // of bytes spread over the index. Empty for a key whose slot is wider.
    std::vector<std::uint64_t> packed;
    std::vector<RecordRef> packedRefs;  // the reference of each packed key, beside it
  };

  OpenResult Validate();

  // The files' bytes, owned; every pointer below points into them.
  std::string data_;
  std::string index_;
  bool open_ = false;
  std::uint32_t recordCount_ = 0;
  std::uint32_t fixedLength_ = 0;
  int keyCount_ = 0;
  const unsigned char* offsets_ = nullptr;  // variable records: recordCount + 1 offsets
  const unsigned char* records_ = nullptr;  // start of the record bytes
  std::size_t recordBytes_ = 0;
  KeySlot keys_[kMaxKeys];
};

// Reads the two files by their full paths and opens the fileblock over their bytes.
OpenResult OpenFileblockFiles(Fileblock& fileblock, const std::string& dataPath, const std::string& indexPath);
// Opens a fileblock over a copy of the given bytes.
OpenResult OpenFileblockMemory(Fileblock& fileblock, std::string_view data, std::string_view index);
void CloseFileblock(Fileblock& fileblock);

// A position in one key of one fileblock; owned by the caller.
struct Cursor {
  int keyNumber = 0;
  std::uint32_t position = 0;  // index of the entry last returned
  bool valid = false;
};

// Exact match: the reference of the first entry whose key equals `key`.
bool FindKey(const Fileblock& fileblock, int keyNumber, std::string_view key, RecordRef& ref);
// Positions `cursor` on the first entry whose key is not less than `key` and returns that
// entry's key (a view into the fileblock, valid while it is open) and reference; false when
// no such entry follows.
bool SearchKey(const Fileblock& fileblock, Cursor& cursor, int keyNumber, std::string_view key,
               std::string_view& foundKey, RecordRef& ref);
// The entry after the cursor's; false at the end.
bool NextKey(const Fileblock& fileblock, Cursor& cursor, std::string_view& foundKey, RecordRef& ref);
// Copies a fixed-length record; false for an unknown reference, a variable-length fileblock
// or a buffer whose size is not the record length (a larger buffer would keep bytes the
// record never set).
bool GetRecord(const Fileblock& fileblock, RecordRef ref, void* buffer, std::size_t bufferSize);
// Copies a variable-length record and reports its length; a record longer than `maxLength`
// is refused (false, nothing copied).
bool GetVariableRecord(const Fileblock& fileblock, RecordRef ref, void* buffer, std::size_t maxLength,
                       std::size_t& length);
// The stored bytes of a record without copying (empty view for an unknown reference).
std::string_view RecordBytes(const Fileblock& fileblock, RecordRef ref);

}  // namespace tessaro::isam
