/*
 * Checks the read side of fileblocks end to end. FileblockWriter builds a data and index byte pair
 * in memory. OpenFileblockMemory, or OpenFileblockFiles on files written to a temp dir, loads that
 * pair into a Fileblock. SearchKey, NextKey, FindKey and the record getters then read it back, and
 * each walk keeps its position in its own Cursor. Open failures come back as an OpenResult that
 * names a FileProblem and whether the index file is to blame. Some tests patch bytes at header
 * offsets and recompute checksums, so that only the structural checks can reject the file.
 */
#include "isam/fileblock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bankdir/bank_fixture.hpp"
#include "isam/fileblock_writer.hpp"

namespace tessaro::isam {
namespace {

using tessaro::testing::ReadFile;
using tessaro::testing::TempDir;
using tessaro::testing::WriteFile;

// Walks a whole key from the smallest entry; returns "key@ref" items.
std::vector<std::string> Walk(const Fileblock& fb, int keyNumber) {
  std::vector<std::string> out;
  Cursor c;
  std::string_view key;
  RecordRef ref = 0;
  // An empty search key sorts before every key, so SearchKey lands on the smallest entry. NextKey
  // then moves the same cursor on until it reports that no entries remain.
  for (bool more = SearchKey(fb, c, keyNumber, "", key, ref); more; more = NextKey(fb, c, key, ref))
    out.push_back(std::string(key) + "@" + std::to_string(ref));
  return out;
}

void Patch64(std::string& bytes, std::size_t at, std::uint64_t v) {
  // Stores v little-endian: byte i gets bits 8i to 8i+7. For example, v = 0x0102 writes 0x02, 0x01
  // and then six zero bytes.
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A variable-length fileblock with one key: duplicates, high bytes and prefixes.
struct Small {
  // Data and index bytes as Serialize produced them; the tests copy and damage these strings
  // rather than the writer.
  std::string data;
  std::string index;
  Small() {
    FileblockWriter w(1, 0);
    const char* keys[] = {"b", "\x80", "a", "ab", "a", "\x7f"};
    // Each record holds "rec-" plus its key, so the record with ref 2 is "rec-\x80". The keys are
    // added in array order, including the duplicate "a".
    for (const char* k : keys) w.AddKey(1, k, w.AddRecord(std::string("rec-") + k));
    w.Serialize(data, index);
  }
};

TEST(Fileblock, KeysInUnsignedByteOrderWithDuplicatesInInsertionOrder) {
  Small s;
  Fileblock fb;
  ASSERT_TRUE(OpenFileblockMemory(fb, s.data, s.index).ok());
  // Refs follow the order of adding: b=1, \x80=2, a=3, ab=4, a=5, \x7f=6.
  EXPECT_EQ(Walk(fb, 1), (std::vector<std::string>{"a@3", "a@5", "ab@4", "b@1", "\x7f@6", "\x80@2"}));

  RecordRef ref = 0;
  EXPECT_TRUE(FindKey(fb, 1, "a", ref));
  EXPECT_EQ(ref, 3u);  // the first of the duplicates
  EXPECT_FALSE(FindKey(fb, 1, "aa", ref));
  EXPECT_FALSE(FindKey(fb, 2, "a", ref));  // no second key

  Cursor c;
  std::string_view key;
  // "aa" is not stored, so the search returns the next greater key, "ab".
  ASSERT_TRUE(SearchKey(fb, c, 1, "aa", key, ref));
  EXPECT_EQ(key, "ab");
  // "\x81" is above the largest key "\x80" in unsigned byte order, so nothing is at or after it.
  EXPECT_FALSE(SearchKey(fb, c, 1, "\x81", key, ref));
  EXPECT_FALSE(NextKey(fb, c, key, ref));  // a failed search leaves no position

  char buf[16] = {};
  std::size_t length = 0;
  // Ref 2 is "rec-\x80", 5 bytes, which fits the 16-byte buffer.
  ASSERT_TRUE(GetVariableRecord(fb, 2, buf, sizeof buf, length));
  EXPECT_EQ(std::string(buf, length), "rec-\x80");
}

// Keys of up to 7 bytes are searched as packed numbers, longer ones byte by byte: both must
// give the byte order, also for zero bytes (the packing's padding), high bytes and prefixes,
// and for search keys longer than the packed width.
TEST(Fileblock, NarrowAndWideKeysSearchInTheSameOrder) {
  const std::vector<std::string> narrow = {std::string("a"), std::string("a\0", 2), std::string("a\0\0", 3),
                                           "a\x01", "ab", "\x80", "\xff\xff\xff\xff\xff\xff\xff", "b",
                                           std::string("\0", 1)};
  // Both keys index the same records. Key 1 only ever gets keys of up to 7 bytes, while key 2 also
  // gets the 8-byte key added below.
  FileblockWriter w(2, 0);
  for (const std::string& k : narrow) {
    const RecordRef ref = w.AddRecord(k);
    w.AddKey(1, k, ref);
    w.AddKey(2, k, ref);
  }
  w.AddKey(2, "a\x01\x01\x01\x01\x01\x01\x01", w.AddRecord("wide"));  // key 2 is 8 bytes wide
  std::string data;
  std::string index;
  w.Serialize(data, index);
  Fileblock fb;
  ASSERT_TRUE(OpenFileblockMemory(fb, data, index).ok());

  std::vector<std::string> sorted1 = narrow;
  // The expected orders come from CompareKeys, not std::string's operator<, which may compare char
  // as signed.
  std::sort(sorted1.begin(), sorted1.end(), [](const std::string& a, const std::string& b) { return CompareKeys(a, b) < 0; });
  std::vector<std::string> sorted2 = sorted1;
  // upper_bound keeps sorted2 sorted after the insertion, which the lower_bound below relies on.
  sorted2.insert(std::upper_bound(sorted2.begin(), sorted2.end(), std::string("a\x01\x01\x01\x01\x01\x01\x01"),
                                  [](const std::string& a, const std::string& b) { return CompareKeys(a, b) < 0; }),
                 "a\x01\x01\x01\x01\x01\x01\x01");

  std::vector<std::string> probes = narrow;
  // Probes that miss: the empty key, keys between stored ones, and 8- and 9-byte keys wider than
  // the packed width.
  for (const char* p : {"", "aa", "a\x01\x01", "a\x02", "\x7f", "\xff", "\xff\xff\xff\xff\xff\xff\xff\xff", "a\x01\x01\x01\x01\x01\x01\x01\x01"})
    probes.emplace_back(p);
  // The length must be given: built from the char pointer alone, the string would stop at the
  // first zero byte and be just "a".
  probes.emplace_back("a\0\0\0\0\0\0\0", 8);
  for (const std::string& probe : probes) {
    for (int keyNumber : {1, 2}) {
      const std::vector<std::string>& sorted = keyNumber == 1 ? sorted1 : sorted2;
      // lower_bound yields the first key at or above the probe, which is what SearchKey must
      // report.
      const auto expected = std::lower_bound(sorted.begin(), sorted.end(), probe,
                                             [](const std::string& a, const std::string& b) { return CompareKeys(a, b) < 0; });
      Cursor c;
      std::string_view found;
      RecordRef ref = 0;
      const bool any = SearchKey(fb, c, keyNumber, probe, found, ref);
      ASSERT_EQ(any, expected != sorted.end()) << "key " << keyNumber << " probe of " << probe.size() << " bytes";
      if (any) {
        EXPECT_EQ(std::string(found), *expected) << "key " << keyNumber << " probe of " << probe.size() << " bytes";
      }
      const bool exact = expected != sorted.end() && *expected == probe;
      EXPECT_EQ(FindKey(fb, keyNumber, probe, ref), exact);
      if (exact) {
        // Each narrow record was added with its own key as content, so record bytes equal the key.
        // Only the 8-byte key points at "wide".
        EXPECT_EQ(std::string(RecordBytes(fb, ref)), probe == "a\x01\x01\x01\x01\x01\x01\x01" ? "wide" : probe);
      }
    }
  }
}

TEST(Fileblock, CursorsAreIndependent) {
  Small s;
  Fileblock fb;
  ASSERT_TRUE(OpenFileblockMemory(fb, s.data, s.index).ok());
  Cursor first;
  Cursor second;
  std::string_view k1;
  std::string_view k2;
  RecordRef r = 0;
  ASSERT_TRUE(SearchKey(fb, first, 1, "", k1, r));
  ASSERT_TRUE(SearchKey(fb, second, 1, "b", k2, r));
  ASSERT_TRUE(NextKey(fb, first, k1, r));
  // r is shared by both calls, so it now holds the ref from second's step: second moved from "b"
  // to "\x7f"@6. first moved from "a"@3 to "a"@5.
  ASSERT_TRUE(NextKey(fb, second, k2, r));
  EXPECT_EQ(k1, "a");
  EXPECT_EQ(r, 6u);
  EXPECT_EQ(k2, "\x7f");
  ASSERT_TRUE(NextKey(fb, first, k1, r));
  EXPECT_EQ(k1, "ab");
}

TEST(Fileblock, RecordReadsStayWithinTheirLimits) {
  FileblockWriter variable(1, 0);
  // Two records, one exactly the 515-byte buffer limit used below and one a byte over it.
  const RecordRef small = variable.AddRecord(std::string(515, 'x'));
  const RecordRef large = variable.AddRecord(std::string(516, 'y'));
  std::string data;
  std::string index;
  variable.Serialize(data, index);
  Fileblock fb;
  ASSERT_TRUE(OpenFileblockMemory(fb, data, index).ok());
  std::vector<char> buf(600, '#');
  std::size_t length = 0;
  EXPECT_TRUE(GetVariableRecord(fb, small, buf.data(), 515, length));
  EXPECT_EQ(length, 515u);
  // The byte just past the 515 copied bytes must still be the fill byte.
  EXPECT_EQ(buf[515], '#');
  std::fill(buf.begin(), buf.end(), '#');
  EXPECT_FALSE(GetVariableRecord(fb, large, buf.data(), 515, length));  // refused, nothing copied
  EXPECT_EQ(std::count(buf.begin(), buf.end(), '#'), 600);
  // Only refs 1 and 2 exist, so 0 and 3 are both out of range.
  EXPECT_FALSE(GetVariableRecord(fb, 0, buf.data(), 515, length));
  EXPECT_FALSE(GetVariableRecord(fb, 3, buf.data(), 515, length));
  EXPECT_FALSE(GetRecord(fb, small, buf.data(), buf.size()));  // not a fixed-length fileblock

  // A second argument of 4 makes every record exactly 4 bytes long.
  FileblockWriter fixed(1, 4);
  EXPECT_EQ(fixed.AddRecord("abc"), 0u);  // wrong length refused
  const RecordRef ref = fixed.AddRecord("abcd");
  // A key of 41 bytes is refused and one of 40 is accepted, so 40 is the longest key allowed.
  EXPECT_FALSE(fixed.AddKey(1, std::string(41, 'k'), ref));
  EXPECT_TRUE(fixed.AddKey(1, std::string(40, 'k'), ref));
  fixed.Serialize(data, index);
  ASSERT_TRUE(OpenFileblockMemory(fb, data, index).ok());
  char four[4];
  // A 3-byte buffer is smaller than the 4-byte record.
  EXPECT_FALSE(GetRecord(fb, ref, four, 3));
  ASSERT_TRUE(GetRecord(fb, ref, four, 4));
  EXPECT_EQ(std::string(four, 4), "abcd");
  // Only one record was added, so ref 2 does not exist.
  EXPECT_FALSE(GetRecord(fb, 2, four, 4));
}

TEST(Fileblock, OpenFailuresNameTheFileAndTheProblem) {
  Small s;
  Small other;
  {
    FileblockWriter w(1, 0);
    w.AddKey(1, "z", w.AddRecord("another"));
    w.Serialize(other.data, other.index);
  }
  struct Case {
    const char* what;
    std::string data;
    std::string index;
    FileProblem problem;
    bool inIndex;
  };
  auto flip = [](std::string bytes, std::size_t at) {
    // Toggles the lowest bit of one byte, so the file keeps its size but its content changes.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  using P = FileProblem;
  const std::vector<Case> cases = {
      {"empty data file", "", s.index, P::kWrongSize, false},
      {"empty index file", s.data, "", P::kWrongSize, true},
      {"data file of text", "BLZ;10070000\n", s.index, P::kNotAFileblock, false},
      {"data cut by one byte", s.data.substr(0, s.data.size() - 1), s.index, P::kWrongSize, false},
      {"data header only", s.data.substr(0, kDataHeaderSize), s.index, P::kWrongSize, false},
      {"data with a byte appended", s.data + "x", s.index, P::kWrongSize, false},
      {"index cut by one byte", s.data, s.index.substr(0, s.index.size() - 1), P::kBadChecksum, true},
      {"index cut inside the header", s.data, s.index.substr(0, 20), P::kWrongSize, true},
      {"record byte changed", flip(s.data, s.data.size() - 2), s.index, P::kBadChecksum, false},
      {"record count changed", flip(s.data, 12), s.index, P::kDamaged, false},
      {"index key byte changed", s.data, flip(s.index, s.index.size() - 6), P::kBadChecksum, true},
      {"magic changed", flip(s.data, 0), s.index, P::kNotAFileblock, false},
      {"index of another data file", s.data, other.index, P::kIndexOfOtherData, true},
      {"the data file as its own index", s.data, s.data, P::kNotAFileblock, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "F.dat", c.data);
    WriteFile(dir / "F.idx", c.index);
    // A fresh Fileblock for each case; after a failed open it must not count as open.
    Fileblock fb;
    const OpenResult r = OpenFileblockFiles(fb, dir / "F.dat", dir / "F.idx");
    EXPECT_EQ(r.problem, c.problem) << c.what;
    EXPECT_EQ(r.inIndex, c.inIndex) << c.what;
    EXPECT_FALSE(fb.IsOpen()) << c.what;
  }
  Fileblock fb;
  OpenResult r = OpenFileblockFiles(fb, dir / "missing.dat", dir / "F.idx");
  EXPECT_EQ(r.problem, P::kMissing);
  EXPECT_FALSE(r.inIndex);
  WriteFile(dir / "F.dat", s.data);
  // The data file is valid again here, so a missing index must be blamed on the index.
  r = OpenFileblockFiles(fb, dir / "F.dat", dir / "missing.idx");
  EXPECT_EQ(r.problem, P::kMissing);
  EXPECT_TRUE(r.inIndex);
  // The temp directory itself is passed as the data path.
  EXPECT_EQ(OpenFileblockFiles(fb, dir.path(), dir / "F.idx").problem, P::kUnreadable);  // a directory
  WriteFile(dir / "F.idx", s.index);
  // With both files restored the open succeeds, so the failures above came from the cases and not
  // from the directory.
  EXPECT_TRUE(OpenFileblockFiles(fb, dir / "F.dat", dir / "F.idx").ok());
}

// An open fileblock holds its own copy: the files truncated in place (": > F.dat") or
// rewritten in place with other content ("cp new/F.dat .") leave it reading what it opened.
TEST(Fileblock, FilesChangedInPlaceDoNotDisturbAnOpenFileblock) {
  Small s;
  TempDir dir;
  WriteFile(dir / "F.dat", s.data);
  WriteFile(dir / "F.idx", s.index);
  Fileblock fb;
  ASSERT_TRUE(OpenFileblockFiles(fb, dir / "F.dat", dir / "F.idx").ok());
  // In place: the same inode is truncated, so a mapping of it would lose its pages.
  ASSERT_EQ(::truncate((dir / "F.dat").c_str(), 0), 0);
  ASSERT_EQ(::truncate((dir / "F.idx").c_str(), 0), 0);
  EXPECT_EQ(Walk(fb, 1), (std::vector<std::string>{"a@3", "a@5", "ab@4", "b@1", "\x7f@6", "\x80@2"}));
  char buf[16] = {};
  std::size_t length = 0;
  ASSERT_TRUE(GetVariableRecord(fb, 4, buf, sizeof buf, length));
  EXPECT_EQ(std::string(buf, length), "rec-ab");

  FileblockWriter w(1, 0);
  // The new content has only key "z", so finding it would show the rewritten file was read.
  w.AddKey(1, "z", w.AddRecord("new"));
  std::string data;
  std::string index;
  w.Serialize(data, index);
  {
    std::FILE* f = std::fopen((dir / "F.dat").c_str(), "r+b");  // same inode, as cp writes it
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  RecordRef ref = 0;
  EXPECT_TRUE(FindKey(fb, 1, "ab", ref));
  EXPECT_EQ(RecordBytes(fb, ref), "rec-ab");
  EXPECT_FALSE(FindKey(fb, 1, "z", ref));
}

// The checksum is not the only guard: a file whose checksum was recomputed after a change
// that breaks the structure is refused as well.
TEST(Fileblock, StructureIsVerifiedBehindAValidChecksum) {
  Small s;
  // The offset of the first index entry, right after the header and the directory.
  const std::size_t entries = kIndexHeaderSize + kIndexDirectorySize;
  const std::size_t width = 2;  // longest key "ab"
  auto resealIndex = [](std::string index) {
    // Recomputes the checksum over everything after the header and stores it in the header. A
    // damaged index then passes the checksum, and only the structural checks can reject it.
    Patch64(index, kIndexChecksumOffset, Checksum(std::string_view(index).substr(kIndexHeaderSize)));
    return index;
  };
  // First entry's reference (after length byte and key bytes) set to 7 (only 6 records).
  std::string badRef = s.index;
  // Entry layout: a length byte, then key bytes padded to the width, then the reference.
  badRef[entries + 1 + width] = 7;
  // First entry's key "a" made "c": the keys are no longer sorted.
  std::string unsorted = s.index;
  unsorted[entries + 1] = 'c';
  // Variable record offsets out of order, data checksum and the index's copy of it resealed.
  std::string badOffsets = s.data;
  badOffsets[kDataHeaderSize + 4] = static_cast<char>(0x7F);
  const std::uint64_t sum = Checksum(std::string_view(badOffsets).substr(kDataHeaderSize));
  Patch64(badOffsets, kDataChecksumOffset, sum);
  std::string indexForBadOffsets = s.index;
  // The index keeps its own copy of the data checksum at byte 24. It is updated so the pair still
  // matches.
  Patch64(indexForBadOffsets, 24, sum);

  Fileblock fb;
  // An unchanged index that has been resealed must still open, so the rejections below come from
  // the changes and not from the resealing.
  EXPECT_TRUE(OpenFileblockMemory(fb, s.data, resealIndex(s.index)).ok());
  EXPECT_EQ(OpenFileblockMemory(fb, s.data, resealIndex(badRef)).problem, FileProblem::kDamaged);
  EXPECT_EQ(OpenFileblockMemory(fb, s.data, resealIndex(unsorted)).problem, FileProblem::kDamaged);
  EXPECT_EQ(OpenFileblockMemory(fb, badOffsets, resealIndex(indexForBadOffsets)).problem, FileProblem::kDamaged);
}

}  // namespace
}  // namespace tessaro::isam
