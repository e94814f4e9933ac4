/*
 * Decides whether an input is UTF-8 and translates UTF-8 lines to and from code page 1252.
 * ProbeAndMarkOutput is where a run starts: unless told code page 1252, it has ProbeInputEncoding
 * read the head through a ReplaySource, classify it with DetectInputEncoding, rewind, and skip a
 * byte order mark. Utf8LineCodec then decodes each line, giving placeholder bytes to characters
 * the code page cannot hold, and Encode restores them from the same line's table. Each line's
 * Encode must therefore come before the next Decode.
 */
#include "convert/input_encoding.hpp"

#include "support/cp1252.hpp"
#include "support/text.hpp"

namespace tessaro {

InputEncoding DetectInputEncoding(std::string_view head, bool complete) {
  if (head.substr(0, kUtf8Mark.size()) == kUtf8Mark) return InputEncoding::kUtf8WithMark;
  bool multiByte = false;
  std::size_t i = 0;
  while (i < head.size()) {
    if (static_cast<unsigned char>(head[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8At(head, i, cp);
    if (len == 0) {
      // A sequence cut by the end of the probe: valid when its bytes so far could start one.
      if (complete || head.size() - i >= 4) return InputEncoding::kCp1252;
      const auto lead = static_cast<unsigned char>(head[i]);
      // Only bytes from 0xC2 to 0xF4 can start a multi-byte sequence; any byte after the lead must
      // be a continuation byte of the form 10xxxxxx.
      if (lead < 0xC2 || lead > 0xF4) return InputEncoding::kCp1252;
      for (std::size_t k = i + 1; k < head.size(); ++k)
        if ((static_cast<unsigned char>(head[k]) & 0xC0) != 0x80) return InputEncoding::kCp1252;
      break;
    }
    multiByte = true;
    i += len;
  }
  return multiByte ? InputEncoding::kUtf8 : InputEncoding::kCp1252;
}

InputEncoding ProbeInputEncoding(ReplaySource& in) {
  std::string head(kEncodingProbeBytes, '\0');
  std::size_t got = 0;
  bool complete = false;
  while (got < head.size()) {
    const std::ptrdiff_t n = in.Read(head.data() + got, head.size() - got);
    if (n < 0) {
      // The bytes read before the error are replayed, so the run meets the same error itself.
      in.Rewind();
      return InputEncoding::kCp1252;
    }
    if (n == 0) {
      complete = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  head.resize(got);
  in.Rewind();
  const InputEncoding e = DetectInputEncoding(head, complete);
  if (e == InputEncoding::kUtf8WithMark) {
    char mark[3];
    std::size_t skipped = 0;
    // Read may return fewer bytes than asked, so the three mark bytes are taken from the replay in
    // a loop.
    while (skipped < sizeof mark) {
      const std::ptrdiff_t n = in.Read(mark, sizeof mark - skipped);
      if (n <= 0) break;
      skipped += static_cast<std::size_t>(n);
    }
  }
  return e;
}

Utf8LineCodec::Utf8LineCodec(std::string_view reserved) {
  for (int b = 0; b < 256; ++b) valid_[static_cast<std::size_t>(b)] = IsValidChar(static_cast<unsigned char>(b));
  // The pool holds the bytes from 0x80 to 0xDF that the reduction removes and that upper-casing
  // leaves unchanged; the reserved bytes are taken out of it afterwards.
  for (int b = 0x80; b <= 0xDF; ++b) {
    const auto c = static_cast<unsigned char>(b);
    pool_[c] = !IsValidChar(c) && UpperChar(c) == c;
  }
  for (char r : reserved) pool_[static_cast<unsigned char>(r)] = false;
}

void Utf8LineCodec::Decode(std::string_view line, bool blankInvalid, std::string& out) {
  // Only the placeholders handed out for the previous line are reset, rather than the whole
  // 256-entry table.
  for (std::size_t k = 0; k < usedCount_; ++k) standsFor_[used_[k]] = 0;
  usedCount_ = 0;
  out.clear();
  auto invalid = [&] {
    if (blankInvalid) out.push_back(' ');
  };
  // The pool is scanned from 0x80 again on each line, so the first foreign character of a line
  // gets the lowest free pool byte, and a repeated character reuses its placeholder.
  std::size_t nextPool = 0x80;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead < 0x80) {
      if (valid_[lead]) out.push_back(static_cast<char>(lead));
      else invalid();
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8At(line, i, cp);
    unsigned char b = lead;
    if (len == 0) {
      ++i;  // not UTF-8: the byte as code page 1252 has it
    } else {
      i += len;
      // A character the code page holds becomes its byte and goes through the same validity check
      // as any other byte.
      if (!Cp1252ByteFor(cp, b)) {
        // Outside the code page: the line's placeholder for this character, or a new one.
        unsigned char placeholder = 0;
        for (std::size_t k = 0; k < usedCount_ && placeholder == 0; ++k)
          if (standsFor_[used_[k]] == cp) placeholder = used_[k];
        while (placeholder == 0 && nextPool < 0xE0) {
          const auto c = static_cast<unsigned char>(nextPool++);
          if (pool_[c]) {
            placeholder = c;
            standsFor_[c] = cp;
            used_[usedCount_++] = c;
          }
        }
        if (placeholder == 0) {
          // surplus_ is not reset by Decode, so it counts lost characters over every line this
          // codec has decoded.
          ++surplus_;
          invalid();
        } else {
          out.push_back(static_cast<char>(placeholder));
        }
        continue;
      }
    }
    if (valid_[b]) out.push_back(static_cast<char>(b));
    else invalid();
  }
}

void Utf8LineCodec::Encode(std::string_view line, std::string& out) const {
  std::size_t plain = 0;  // start of the ASCII run not yet appended: appended in one piece
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b < 0x80) continue;
    out.append(line.substr(plain, i - plain));
    // A placeholder from the last Decode becomes its character again; any other byte becomes its
    // code page 1252 character.
    AppendUtf8(out, standsFor_[b] != 0 ? standsFor_[b] : Cp1252CodePoint(b));
    plain = i + 1;
  }
  out.append(line.substr(plain));
}

bool ProbeAndMarkOutput(ReplaySource& in, ByteSink& out, InputEncoding& encoding, EncodingChoice choice) {
  if (choice == EncodingChoice::kCp1252) {
    in.Rewind();  // nothing was read: the lines come straight from the input
    encoding = InputEncoding::kCp1252;
    return true;
  }
  encoding = ProbeInputEncoding(in);
  // Told UTF-8, a head that looks like code page 1252 is still read as UTF-8 without a mark, while
  // a mark that was found is kept.
  if (choice == EncodingChoice::kUtf8 && encoding == InputEncoding::kCp1252) encoding = InputEncoding::kUtf8;
  return encoding != InputEncoding::kUtf8WithMark || out.Write(kUtf8Mark.data(), kUtf8Mark.size());
}

}  // namespace tessaro
