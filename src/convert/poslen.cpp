/*
 * Reads and writes the 41-byte field definition record through the line_io file source and sink,
 * and translates between the dialog's list entry numbers and the place, length and field count
 * bytes of a Schnitt. CsvSelections and SdfSelections build starting selections, taking a saved
 * entry only when it lies inside its list. SchnittFromSelections turns selections into a Schnitt,
 * and StoreSelections puts them back into a record before WritePosLen. In the record the first
 * five slots hold places and the last five lengths, in FreeItem order.
 */
#include "convert/poslen.hpp"

#include <algorithm>
#include <cstring>

#include "convert/line_io.hpp"
#include "platform/paths.hpp"
#include "support/files.hpp"

namespace tessaro {

namespace {

// The pointers point into `r`, so the record must outlive the array; the callers below pass a
// local copy because `saved` is const.
std::array<LeI32*, 10> Slots(PosLenRecord& r) {
  return {&r.posBank, &r.posAccount, &r.posBic, &r.posIban, &r.posCode,
          &r.lenBank, &r.lenAccount, &r.lenBic, &r.lenIban, &r.lenCode};
}

// Whether a place list begins with its "do not write" entry.
constexpr std::array<bool, 5> kHasNoneEntry = {false, false, true, true, true};

// Number of entries in a place list whose numbered entries run from 1 to `last`.
std::int32_t ListLength(std::size_t item, unsigned last) {
  // With last 12, the BIC list has 12 numbered entries plus "do not write", so 13 entries.
  return static_cast<std::int32_t>(last) + (kHasNoneEntry[item] ? 1 : 0);
}

// The number a place entry shows: numbered entries count from 1, after the "do not write"
// entry when the list has one.
unsigned PlaceOfEntry(std::size_t item, std::int32_t entry) {
  // No selection (-1) shows 0; in a list with a "do not write" entry, entry 0 also shows 0, entry
  // 3 shows field 3, while without it entry 3 shows field 4.
  if (entry < 0) return 0;
  return static_cast<unsigned>(kHasNoneEntry[item] ? entry : entry + 1);
}

// Saturates at 255 so a place or length never wraps in its byte.
std::uint8_t Byte(unsigned v) { return static_cast<std::uint8_t>(std::min(v, 255u)); }

}  // namespace

std::string PosLenPath(const std::string& publicDir) { return AddBackslash(publicDir) + kPosLenFileName; }

bool ReadPosLen(const std::string& publicDir, PosLenRecord& rec) {
  FdSource in = FdSource::OpenFile(PosLenPath(publicDir));
  if (!in.ok()) return false;
  char buf[sizeof(PosLenRecord)];
  std::size_t have = 0;
  // Read may return fewer bytes than asked; a short file or a read error returns false before
  // `rec` is touched.
  while (have < sizeof buf) {
    const std::ptrdiff_t got = in.Read(buf + have, sizeof buf - have);
    if (got <= 0) return false;
    have += static_cast<std::size_t>(got);
  }
  std::memcpy(&rec, buf, sizeof rec);
  return true;
}

void WritePosLen(const std::string& publicDir, const PosLenRecord& rec) {
  EnsureDirectory(publicDir, 0755);
  FdSink out = FdSink::CreateFile(PosLenPath(publicDir));
  if (out.ok()) out.Write(reinterpret_cast<const char*>(&rec), sizeof rec);
}

FreeSelections CsvSelections(unsigned fieldCount, const PosLenRecord* saved) {
  const unsigned n = std::clamp(fieldCount, 1u, 255u);
  // The lists offer n + 5 fields, but no field beyond the last one a line can have.
  const unsigned last = std::min(n + 5, 255u);
  FreeSelections s;
  // For fieldCount 4: n 4, last 9, defaults 1, 2, 4, 5, 6; bank and account become entries 0 and
  // 1, BIC, IBAN and code entries 4, 5, 6.
  const std::array<unsigned, 5> defaults = {1, 2, n, n + 1, n + 2};
  for (std::size_t i = 0; i < 5; ++i) {
    // For fieldCount 255 the IBAN and code defaults 256 and 257 are cut to 255.
    const unsigned field = std::min(defaults[i], last);
    s.place[i] = static_cast<std::int32_t>(kHasNoneEntry[i] ? field : field - 1);
    s.length[i] = -1;
  }
  if (saved != nullptr) {
    PosLenRecord copy = *saved;
    const auto slots = Slots(copy);
    for (std::size_t i = 0; i < 5; ++i) {
      const std::int32_t e = slots[i]->get();
      if (e >= 0 && e < ListLength(i, last)) s.place[i] = e;
    }
  }
  return s;
}

FreeSelections SdfSelections(const PosLenRecord* saved) {
  FreeSelections s;
  // Entry numbers: bank 0 and account 8 show positions 1 and 9, BIC 21 shows 21 after its "do not
  // write" entry; length 7 shows 8.
  s.place = {0, 8, 21, 41, 81};
  s.length = {7, 9, 10, 34, 1};
  constexpr std::int32_t kLengthEntries = 50;
  if (saved != nullptr) {
    PosLenRecord copy = *saved;
    const auto slots = Slots(copy);
    for (std::size_t i = 0; i < 5; ++i) {
      const std::int32_t e = slots[5 + i]->get();
      if (e >= 0 && e < kLengthEntries) s.length[i] = e;
    }
  }
  return s;
}

Schnitt SchnittFromSelections(const FreeSelections& sel, unsigned fieldCount, const Schnitt& separators) {
  Schnitt s = separators;
  const std::array<std::uint8_t*, 5> places = {&s.bankPlace, &s.accountPlace, &s.bicPlace, &s.ibanPlace, &s.codePlace};
  const std::array<std::uint8_t*, 5> lengths = {&s.bankLength, &s.accountLength, &s.bicLength, &s.ibanLength,
                                                &s.codeLength};
  for (std::size_t i = 0; i < 5; ++i) {
    *places[i] = Byte(PlaceOfEntry(i, sel.place[i]));
    // Length entries show 1 to 50.
    *lengths[i] = sel.length[i] < 0 ? 0 : Byte(static_cast<unsigned>(sel.length[i]) + 1);
  }
  RaiseFieldCount(s, fieldCount);
  return s;
}

void RaiseFieldCount(Schnitt& s, unsigned firstLineFields) {
  const unsigned count = std::min(firstLineFields, 255u);
  // Only the BIC, IBAN and code places raise the count: a 3-field first line with IBAN place 5
  // gives 5.
  s.fieldCount = Byte(std::max({count, unsigned{s.bicPlace}, unsigned{s.ibanPlace}, unsigned{s.codePlace}}));
}

void StoreSelections(PosLenRecord& rec, const FreeSelections& sel) {
  const auto slots = Slots(rec);
  for (std::size_t i = 0; i < 5; ++i) {
    slots[i]->set(sel.place[i]);
    slots[5 + i]->set(sel.length[i]);
  }
}

LineLayout DetectLineLayout(std::string_view line) {
  LineLayout l;
  // The first character of this order that occurs wins and only it is counted: "a;b,c" gives
  // comma, count 1.
  for (char c : {',', '\t', ';'}) {
    if (line.find(c) != std::string_view::npos) {
      l.hasSeparator = true;
      l.separator = c;
      l.separatorCount = static_cast<std::size_t>(std::count(line.begin(), line.end(), c));
      break;
    }
  }
  for (char c : {'"', '\'', '/'}) {
    if (line.find(c) != std::string_view::npos) {
      l.hasDelimiter = true;
      l.delimiter = c;
      break;
    }
  }
  return l;
}

}  // namespace tessaro
