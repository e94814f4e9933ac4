/*
 * Decides whether a request file looks like a CSV or a fixed-length DK file, and explains a failed
 * check in a protocol file. CheckHinFile opens the file, and CheckHinLines reads up to 20
 * non-blank lines after an encoding probe. CheckHinLines hands each upper-cased line to CheckLine,
 * which updates the marks in the shared HinCheck. HinProtocolText turns a stopped check into text,
 * and ProtocolPathFor places that text beside the result file.
 */
#include "convert/check_hin.hpp"

#include "convert/input_encoding.hpp"
#include "platform/paths.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

constexpr std::int64_t kLowestBankCode = 10000000;
constexpr std::int64_t kHighestBankCode = 99999999;

bool BankCodeOk(std::string_view text) {
  const std::int64_t v = StrToNum(text);
  return v >= kLowestBankCode && v <= kHighestBankCode;
}

// Checks one upper-cased line; the marks carry over from line to line.
HinError CheckLine(std::string_view u, HinCheck& c) {
  // Mid counts from 1, so the second test looks at characters 2 and 3: " DE" passes, "XXDE" does
  // not.
  if (u.substr(0, 2) != "DE" && Mid(u, 2, 2) != "DE") return HinError::kCountryCode;
  // Once one line had a ';', every later line is checked as CSV, so a later line without
  // separators stops with kBankCodePosition.
  if (u.find(';') != std::string_view::npos) c.csvMark = true;
  if (c.csvMark) {
    std::string_view rest = u;
    for (int i = 0; i < 5; ++i) {
      const std::size_t p = rest.find(';');
      if (p == std::string_view::npos) return HinError::kBankCodePosition;
      rest.remove_prefix(p + 1);
    }
    // After five separators the sixth field is the bank code, tested on at most 15 characters.
    // When no sixth separator follows, the line passes without a bank code test.
    const std::size_t p = rest.find(';');
    if (p != std::string_view::npos && !BankCodeOk(rest.substr(0, std::min<std::size_t>(p, 15))))
      return HinError::kBankCode;
    return HinError::kNone;
  }
  c.fixedSeen = true;
  // The fixed-length bank code is the 8 characters from position 53, the same place as DK field 6.
  if (!BankCodeOk(Mid(u, 53, 8))) return HinError::kBankCode;
  return HinError::kNone;
}

}  // namespace

HinCheck CheckHinLines(ByteSource& source) {
  HinCheck c;
  // A UTF-8 file (spreadsheet programs write the byte order mark) is checked as its lines will
  // be converted: decoded, one column per character.
  ReplaySource probed(source, kEncodingProbeBytes);
  const bool fromUtf8 = ProbeInputEncoding(probed) != InputEncoding::kCp1252;
  Utf8LineCodec utf8;
  std::string decoded;
  LineReader reader(probed);
  std::string line;
  int n = 0;
  for (;;) {
    const LineStatus st = reader.Next(line, kHinCheckLineLength);
    if (st == LineStatus::kEnd) break;
    // A read error leaves error at kNone, so HinProtocolText returns empty and no protocol is
    // written for it.
    if (st == LineStatus::kError) {
      c.readError = true;
      break;
    }
    if (IsBlank(line)) continue;
    // Blank lines are neither checked nor counted, so errorLine 3 names the third non-blank line,
    // and the 21st non-blank line ends the loop unchecked.
    if (++n > kHinCheckLines) break;
    if (fromUtf8) utf8.Decode(line, true, decoded);
    const HinError e = CheckLine(UpperStr(fromUtf8 ? decoded : line), c);
    if (e != HinError::kNone) {
      c.error = e;
      c.errorLine = n;
      break;
    }
  }
  return c;
}

std::string HinProtocolText(const HinCheck& c) {
  if (c.error == HinError::kNone) return {};
  std::string t;
  auto line = [&t](std::string_view s) {
    t.append(s);
    t.append("\r\n");
  };
  line("Beim Einlesen der IBAN-hin-Datei sind Fehler aufgetreten.");
  line("  ");
  if (c.csvMark) line("Es handelt sich um eine  CSV-Datei.");
  if (c.fixedSeen) line("Es handelt sich um eine Datei mit festen Feldl\xE4ngen.");
  if (!c.csvMark && !c.fixedSeen) {
    line("Es handelt sich nicht um eine g\xFCltige CSV-Datei.");
    line("Es handelt sich nicht um eine g\xFCltige Datei mit festen Feldl\xE4ngen.");
  }
  std::string_view text;
  switch (c.error) {
    case HinError::kCountryCode:
      text = "Das L\xE4nderkennzeichen DE wurde nicht, oder an einer falschen Position gefunden (Zeile ";
      break;
    case HinError::kBankCodePosition: text = "Die Bankleitzahl in der CSV-Datei steht an einer falschen Position (Zeile "; break;
    case HinError::kBankCode: text = "Die Bankleitzahl ist ung\xFCltig (Zeile "; break;
    case HinError::kNone: break;
  }
  line(std::string(text) + std::to_string(c.errorLine) + ")");
  return t;
}

std::string ProtocolPathFor(const std::string& resultPath) {
  // Everything up to and including the last '/' is kept: "out/r.txt" gives "out/TS_Protokoll.txt",
  // and "r.txt" gives "TS_Protokoll.txt".
  const std::size_t slash = resultPath.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : resultPath.substr(0, slash + 1);
  return dir + kProtocolFileName;
}

HinCheck CheckHinFile(const std::string& requestPath, const std::string& resultPath) {
  FdSource source = FdSource::OpenFile(requestPath);
  // An unopenable file returns a check with neither mark, so format() is empty, RunBatch reports
  // kNotRequestFile, and no protocol is written.
  if (!source.ok()) return HinCheck{};
  HinCheck c = CheckHinLines(source);
  const std::string protocol = HinProtocolText(c);
  if (!protocol.empty()) {
    const std::string path = ProtocolPathFor(resultPath);
    bool written = false;
    // When the protocol path names the request file, nothing is written and written stays false,
    // so protocolNotWritten is set.
    if (!SameFile(path, requestPath)) {
      FdSink sink = FdSink::CreateFile(path);
      written = sink.ok() && sink.Write(protocol.data(), protocol.size());
      // Close runs even after a failed write, and both must succeed for the protocol to count as
      // written.
      written = sink.Close() && written;
    }
    c.protocolNotWritten = !written;
  }
  return c;
}

}  // namespace tessaro
