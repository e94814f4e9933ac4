// forms/conversion_form: the decisions both conversion dialogs (the DK request files and the
// free format) share, without a window: whether the chosen output is the input file, what a
// load of the input file shows (the preview, the layout of its first line, the message), the
// message at the end of a run, and the wait window's percentage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_context.hpp"
#include "convert/poslen.hpp"
#include "forms/form_outcome.hpp"

namespace tessaro {

enum ConversionFormMessage : int {
  kConvMsgSameFile = 1,
  kConvMsgFinished = 2,          // 1: the count of converted lines, digit-grouped
  kConvMsgLoaded = 3,
  kConvMsgNotRequestFile = 4,    // the first line does not begin with "DE"
  kConvMsgCancelled = 5,
  kConvMsgFinishedOne = 6,       // as 2, for exactly one line
  kConvMsgNoSeparator = 35,      // a delimited file without a separator chosen
  kConvMsgInputUnreadable = 36,  // 1: the input file's name
  kConvMsgOutputNotCreated = 37, // 1: the output file's name
  kConvMsgSpreadsheetDamage = 39,  // 1-3: lines per kind of damage, 4: the first such lines
};
// The wait window of the runs: its message, with cancel button and progress bar.
inline constexpr int kConversionWaitMessage = 101;
inline constexpr int kConversionWaitOptions = 3;

// A file as the user chose it: its name as the dialog shows it (code page 1252; for the
// messages and the name comparison) and its path for the file system.
struct ChosenFile {
  std::string shown;
  std::string path;
};

// True when the output must be refused because it is the input: the names compare equal in
// upper case with umlauts spelled out (so "müller.csv" and "MUELLER.CSV" count as one), or
// both paths lead to one file (same device and inode, or the same absolute path once links
// are resolved). Creating the output would otherwise empty the input before it is read.
bool IsSameFileChoice(const ChosenFile& input, const ChosenFile& output);

// The layout of an input's first line (separator, its count, delimiter): DetectLineLayout of
// convert/poslen, which both conversion dialogs use.

// The two ruler lines above the preview of a fixed-length file: the tens 1 to 25, each
// right-aligned in ten places, and "1234567890" 25 times.
std::array<std::string, 2> RulerLines();

// The beginning of an input file as the preview shows it: lines reduced to the valid
// characters (a UTF-8 file decoded first), empty lines included.
struct InputPreview {
  bool readable = false;       // the file could be opened and read
  bool firstLineRead = false;  // it has a first line (an empty file has none)
  std::vector<std::string> lines;
};
InputPreview ReadInputPreview(const std::string& path, std::size_t maxLines);

// The message of a load: 36 (with the file's name) for a file that cannot be opened or read,
// 3 once its first line has been read, nothing for a file without any line. Refused unless 3.
FieldOutcome InputLoadOutcome(const InputPreview& preview, const ChosenFile& input);

// The load of a DK request file (the DK dialog's check): refused with 36 as above, or with
// 4 when of the first line's first ten characters the capitals D and E do not begin with
// "DE" (a lower-case "de" is refused). Accepted otherwise, with message 3.
struct DkInputCheck {
  FieldOutcome outcome;
  LineFormat format = LineFormat::kCsv;  // fixed length when the first line has no separator
  LineLayout layout;
  std::size_t fieldCount = 0;            // CSV: separators + 1; 0 for fixed length
  std::vector<std::string> preview;      // ruler lines (fixed length) and the first seven lines
};
inline constexpr std::size_t kDkPreviewLines = 7;
DkInputCheck CheckDkInput(const ChosenFile& input);

// A delimited run needs a separator: with "Keine" chosen it is refused with 35 (taken as a
// character, the entry's first letter K would split every field at a capital K).
FieldOutcome SeparatorChoiceOutcome(LineFormat format, bool hasSeparator);

// The messages at the end of a run: 1, 36 or 37 for a run refused before it began, 5 for a
// cancelled run, 2 (6 for exactly one line) with the count digit-grouped when the run
// succeeded, nothing for a run that converted nothing or failed on a read or write; and after
// a run that converted lines, 39 when some of them looked damaged by a spreadsheet program.
FieldOutcome RunEndOutcome(const RunOutcome& outcome, const ChosenFile& input, const ChosenFile& output);

// A count the German way: "1.234.567".
std::string GroupedCount(std::uint64_t n);

// The wait window's bar for `done` of `total` bytes, rounded, 0 to 100; 0 while the total is
// not known (0 or less), 100 once the input has grown past it.
int ProgressPercent(std::uint64_t done, std::int64_t total);

}  // namespace tessaro
