// convert/poslen: the field definition file TS_PosLen.dat, which keeps the free-format
// dialog's place and length selections between sessions, and the mapping between those
// selections (entry numbers of the dialog's drop-down lists) and a Schnitt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/conversion_context.hpp"
#include "support/layout.hpp"

namespace tessaro {

inline constexpr const char* kPosLenFileName = "TS_PosLen.dat";

// The file's 41 bytes. The values are 0-based entry numbers of the dialog's lists (-1 none),
// not field numbers or lengths.
struct PosLenRecord {
  LeI32 posBank;
  LeI32 posAccount;
  LeI32 posBic;
  LeI32 posIban;
  LeI32 posCode;
  LeI32 lenBank;
  LeI32 lenAccount;
  LeI32 lenBic;
  LeI32 lenIban;
  LeI32 lenCode;
  std::uint8_t displaySwitch;  // belongs to the manual determination dialog; kept unchanged
};
static_assert(sizeof(PosLenRecord) == 41);
static_assert(offsetof(PosLenRecord, posAccount) == 4);
static_assert(offsetof(PosLenRecord, posCode) == 16);
static_assert(offsetof(PosLenRecord, lenBank) == 20);
static_assert(offsetof(PosLenRecord, lenCode) == 36);
static_assert(offsetof(PosLenRecord, displaySwitch) == 40);

// The file's path in the public directory.
std::string PosLenPath(const std::string& publicDir);
// True when all 41 bytes were read; only then is `rec` replaced.
bool ReadPosLen(const std::string& publicDir, PosLenRecord& rec);
// Creates or truncates the file (and the public directory when missing) and writes the
// record; errors are ignored.
void WritePosLen(const std::string& publicDir, const PosLenRecord& rec);

// The five place selections and five length selections, in the order bank code, account,
// BIC, IBAN, result code; each a list entry number, -1 for none.
struct FreeSelections {
  std::array<std::int32_t, 5> place{};
  std::array<std::int32_t, 5> length{};
};
enum FreeItem : std::size_t { kItemBank = 0, kItemAccount, kItemBic, kItemIban, kItemCode };

// The lists of the delimited variant for a first line of `fieldCount` fields: "1. Datenfeld"
// and onwards (field numbers never beyond 255), the BIC, IBAN and result code lists headed by
// their "do not write" entry. Defaults bank code field 1, account field 2, BIC field n, IBAN
// n + 1, result code n + 2; a saved selection inside its list replaces the default. The length
// lists are not used (-1).
FreeSelections CsvSelections(unsigned fieldCount, const PosLenRecord* saved);
// The lists of the fixed-length variant: positions 1 to 255 (BIC, IBAN and result code
// headed by "do not write"), lengths 1 to 50. Default positions 1, 9, 21, 41, 81 and lengths
// 8, 10, 11, 35, 2; saved lengths replace the defaults, saved positions never do.
FreeSelections SdfSelections(const PosLenRecord* saved);

// The Schnitt of a free-format run from the selections: places and lengths are the numbers
// the selected entries show ("do not write" and no selection give 0), the field count is the
// first line's field count raised to the BIC, IBAN and result code places.
Schnitt SchnittFromSelections(const FreeSelections& sel, unsigned fieldCount, const Schnitt& separators);
// The field count of a delimited run: the first line's field count (at most 255) raised to
// the BIC, IBAN and result code places when one of them is larger.
void RaiseFieldCount(Schnitt& s, unsigned firstLineFields);
// The selections into the record (offsets 0 to 36), before it is written.
void StoreSelections(PosLenRecord& rec, const FreeSelections& sel);

// What the first line of a file suggests: separator (comma before TAB before semicolon) with
// its number of occurrences, and delimiter (double quote before apostrophe before slash).
struct LineLayout {
  bool hasSeparator = false;
  char separator = 0;
  std::size_t separatorCount = 0;
  bool hasDelimiter = false;
  char delimiter = 0;
  // Fields of the line (separators + 1), saturated at 255.
  unsigned fieldCount() const { return separatorCount >= kMaxFields ? 255u : static_cast<unsigned>(separatorCount + 1); }
};
LineLayout DetectLineLayout(std::string_view firstLine);

}  // namespace tessaro
