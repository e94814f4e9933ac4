// convert/input_encoding: request files saved as UTF-8 (spreadsheet programs do that). The
// conversions work on code page 1252 lines; a UTF-8 file is recognised before the run, each
// line is decoded into code page 1252 together with the character reduction, and each result
// line is encoded back into UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "convert/line_io.hpp"

namespace tessaro {

enum class InputEncoding : unsigned char { kCp1252, kUtf8, kUtf8WithMark };

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// How much of the beginning of a file decides whether it is UTF-8.
inline constexpr std::size_t kEncodingProbeBytes = std::size_t{64} << 10;

// A file is UTF-8 when it starts with the byte order mark, or when `head` (its first bytes; a
// sequence cut by the end of the head counts as valid unless `complete`) is valid UTF-8 and
// holds at least one multi-byte sequence. Pure ASCII stays code page 1252: it is the same
// either way, and so the output stays byte for byte what it always was.
InputEncoding DetectInputEncoding(std::string_view head, bool complete);

// Reads the first kEncodingProbeBytes of `in` (whose limit must be at least that), decides,
// and rewinds it; a byte order mark is then consumed, so that the lines read next start after
// it. A read error gives code page 1252 (the run then meets the error itself).
InputEncoding ProbeInputEncoding(ReplaySource& in);

// Whether a run finds its input's encoding from the beginning of the input or is told it. A
// filter that converts a large file in blocks, one run per block, is told: each block alone
// could look different (a block whose first 64 KiB hold no umlaut), and every block must be
// read as the whole file would be.
enum class EncodingChoice : unsigned char { kDetect, kCp1252, kUtf8 };

// ProbeInputEncoding, then the byte order mark to `out` when the input had one, so that the
// result is marked as its input was. Every run starts so; false when writing the mark failed.
// Told UTF-8, the input is UTF-8 whatever its head looks like (a mark is still recognised);
// told code page 1252, nothing is probed and every byte is a line byte.
bool ProbeAndMarkOutput(ReplaySource& in, ByteSink& out, InputEncoding& encoding,
                        EncodingChoice choice = EncodingChoice::kDetect);

// Decodes the lines of a UTF-8 file into the code page 1252 form the conversions work on, and
// encodes their result lines back.
//
// A character that code page 1252 cannot store (a Polish "Ł", a Cyrillic name) must come out
// as it came in. It is replaced, for the time of the line, by a placeholder byte: one of the
// code page's bytes that the character reduction would remove, so that none can also stand
// for a real character of the decoded line (every such character is already removed, or
// blanked, while decoding). One byte per character keeps the columns of a fixed-length line;
// fields are cut, padded and moved as whole bytes, so a placeholder travels with its field and
// becomes its character again on output wherever it ends up, or disappears with the part of
// a line that the conversion leaves out. The bytes that upper-casing changes, the separator
// and the delimiter are never placeholders. A line with more distinct such characters than
// there are placeholders (88) loses the surplus like any other invalid character; `surplus()`
// counts them.
class Utf8LineCodec {
 public:
  // `reserved`: bytes that must not be placeholders (the Schnitt's separator and delimiter).
  explicit Utf8LineCodec(std::string_view reserved = {});

  // The reduced code page 1252 form of `line` into `out`: a character outside the valid set is
  // dropped, or with `blankInvalid` becomes a blank. A byte that is no valid UTF-8 is taken as
  // the code page 1252 character it would be in a file of that code page.
  void Decode(std::string_view line, bool blankInvalid, std::string& out);
  // Appends `line` (code page 1252 with this line's placeholders) to `out` in UTF-8.
  void Encode(std::string_view line, std::string& out) const;
  std::size_t surplus() const { return surplus_; }

  std::string result;  // scratch: a result line in code page 1252, before Encode()

 private:
  std::array<bool, 256> valid_{};          // IsValidChar, at hand for the per-byte loop
  std::array<bool, 256> pool_{};           // bytes that may stand for a foreign character
  std::array<char32_t, 256> standsFor_{};  // the character a placeholder stands for in this line, 0 = none
  std::array<unsigned char, 256> used_{};  // the placeholders handed out in this line, in order
  std::size_t usedCount_ = 0;
  std::size_t surplus_ = 0;
};

}  // namespace tessaro
