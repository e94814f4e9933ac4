/*
 * Tests CheckHinFile, which sorts a request file into CSV (variant 0), fixed length (1) or neither
 * (-1) and writes a protocol file beside the result file only when it finds errors. Each case goes
 * into a fresh temporary directory. The test then checks the variant and either checks that no
 * protocol exists or compares the protocol byte for byte. A protocol is kHead, then one line per
 * variant the check tried, then one error line with a line number, all ended by CR LF. Further
 * tests cover where the protocol goes, overwriting, and input that cannot be read.
 */
#include "convert/check_hin.hpp"

#include <gtest/gtest.h>

#include "convert_test_support.hpp"

namespace tessaro {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempDir;

// Ends with a line of two blanks, so every expected protocol carries that line as well.
const std::string kHead = "Beim Einlesen der IBAN-hin-Datei sind Fehler aufgetreten.\r\n  \r\n";
const std::string kCsv = "Es handelt sich um eine  CSV-Datei.\r\n";
const std::string kFixed = "Es handelt sich um eine Datei mit festen Feldl\xE4ngen.\r\n";
const std::string kNeither =
    "Es handelt sich nicht um eine g\xFCltige CSV-Datei.\r\n"
    "Es handelt sich nicht um eine g\xFCltige Datei mit festen Feldl\xE4ngen.\r\n";
std::string CountryError(int n) {
  return "Das L\xE4nderkennzeichen DE wurde nicht, oder an einer falschen Position gefunden (Zeile " + std::to_string(n) +
         ")\r\n";
}
std::string PositionError(int n) {
  return "Die Bankleitzahl in der CSV-Datei steht an einer falschen Position (Zeile " + std::to_string(n) + ")\r\n";
}
std::string BankError(int n) { return "Die Bankleitzahl ist ung\xFCltig (Zeile " + std::to_string(n) + ")\r\n"; }

// A fixed-length request line with the bank code at characters 53 to 60.
std::string FixedLine(const std::string& bank) { return "DE" + std::string(50, 'x') + bank + "1234567890\r\n"; }
// Seven fields with a valid bank code in field 6, so it passes on its own.
const std::string kCsvLine = "DE;a;b;c;d;12345678;1234567890\r\n";

struct CheckCase {
  const char* name;
  std::string content;
  int variant;
  // The variant CheckHinFile must return; an empty protocol means the file must not exist at all.
  std::string protocol;  // empty: none written
};

TEST(CheckHinFile, VariantsErrorsAndProtocols) {
  // Exactly 20 good lines, so the "XX" line after them falls outside the checked range and the
  // file still passes.
  std::string twentyOk;
  for (int i = 0; i < 20; ++i) twentyOk += kCsvLine;
  const CheckCase cases[] = {
      {"csv", kCsvLine + kCsvLine, 0, ""},
      {"fixed", FixedLine("12345678") + FixedLine("99999999"), 1, ""},
      {"quoted DE at position 2", "\"DE\";\"a\";b;c;d;12345678;1\r\n", 0, ""},
      {"lower-case country code", "de;a;b;c;d;12345678;1\n", 0, ""},
      {"csv line without bank code field end passes", "DE;a;b;c;d;12345678\r\n", 0, ""},
      {"country code at position 3", "  DE;a;b;c;d;12345678;1\r\n", -1, kHead + kNeither + CountryError(1)},
      {"blank lines are not counted", kCsvLine + "\r\n   \r\n" + kCsvLine + "DE;a;b;c;d;09999999;1\r\n", 0,
       kHead + kCsv + BankError(3)},
      {"fixed then csv", FixedLine("12345678") + "DE;x;y\r\n", 1, kHead + kCsv + kFixed + PositionError(2)},
      {"csv mark is never cleared", kCsvLine + FixedLine("12345678"), 0, kHead + kCsv + PositionError(2)},
      {"bank code not a number", FixedLine("1234567X"), 1, kHead + kFixed + BankError(1)},
      {"bank code too small", FixedLine("09999999"), 1, kHead + kFixed + BankError(1)},
      {"short fixed line", "DE\r\n", 1, kHead + kFixed + BankError(1)},
      {"only 20 lines are checked", twentyOk + "XX\r\n", 0, ""},
      {"only 255 characters of a line are looked at", "DE;a;" + std::string(300, 'b') + ";c;d;12345678;1\r\n", 0,
       kHead + kCsv + PositionError(1)},
      {"UTF-8 byte order mark is read over", "\xEF\xBB\xBF" + kCsvLine, 0, ""},
      // "M\xC3\xBCller": two bytes, one column; read as code page 1252 the bank code would move.
      {"UTF-8 fixed line counts characters", "DE" + std::string(44, 'x') + "M\xC3\xBCller" + "12345678" + "1234567890\r\n",
       1, ""},
      {"code page 1252 fixed line counts bytes", "DE" + std::string(44, 'x') + "M\xFCller" + "12345678" + "1234567890\r\n",
       1, ""},
      {"no line end", "DE;a;b;c;d;1;1", 0, kHead + kCsv + BankError(1)},
      {"only blank lines", "\r\n \r\n\t\r\n", -1, ""},
      {"lines ended by CR alone", "DE;a;b;c;d;12345678;1\rDE;a;b;c;d;09999999;1\r", 0, kHead + kCsv + BankError(2)},
  };
  for (const CheckCase& c : cases) {
    // A fresh directory per case, so a protocol left by one case cannot satisfy the next.
    TempDir dir;
    const std::string in = dir.Write("hin.txt", c.content);
    const std::string out = dir.File("rueck.txt");
    EXPECT_EQ(CheckHinFile(in, out).variant(), c.variant) << c.name;
    const std::string protocol = dir.File(kProtocolFileName);
    // Both the absence and the exact content are checked, so a protocol with extra or missing text
    // fails.
    if (c.protocol.empty()) {
      EXPECT_FALSE(Exists(protocol)) << c.name;
    } else {
      EXPECT_EQ(ReadFile(protocol), c.protocol) << c.name;
    }
  }
}

// The result file's directory is kept and only its last component is replaced; a bare name gives a
// bare name.
TEST(CheckHinFile, ProtocolLiesBesideTheResultFile) {
  EXPECT_EQ(ProtocolPathFor("/data/out/rueck.txt"), "/data/out/TS_Protokoll.txt");
  EXPECT_EQ(ProtocolPathFor("/rueck.txt"), "/TS_Protokoll.txt");
  EXPECT_EQ(ProtocolPathFor("rueck.txt"), "TS_Protokoll.txt");
}

TEST(CheckHinFile, ExistingProtocolIsOverwrittenButNeverTheRequestFile) {
  TempDir dir;
  // The old protocol is longer than the new one, so the exact comparison proves the file is
  // truncated, not written over in place.
  const std::string stale = dir.Write(kProtocolFileName, "an old protocol that is much longer than the new one...");
  const std::string in = dir.Write("hin.txt", "XX\r\n");
  EXPECT_EQ(CheckHinFile(in, dir.File("rueck.txt")).variant(), -1);
  EXPECT_EQ(ReadFile(stale), kHead + kNeither + CountryError(1));

  // A request file that happens to be named like the protocol, beside the result file.
  TempDir other;
  // The request itself carries the protocol's name in the result directory. The check finds errors
  // (-1), yet the request keeps its content, so no protocol replaced it.
  const std::string request = other.Write(kProtocolFileName, "XX;request data\r\n");
  EXPECT_EQ(CheckHinFile(request, other.File("rueck.txt")).variant(), -1);
  EXPECT_EQ(ReadFile(request), "XX;request data\r\n");
}

TEST(CheckHinFile, UnreadableRequestGivesNoProtocol) {
  TempDir dir;
  // A missing file and a directory both give -1 and leave no protocol: a failure to read is not
  // reported as errors in the file.
  EXPECT_EQ(CheckHinFile(dir.File("missing.txt"), dir.File("rueck.txt")).variant(), -1);
  EXPECT_EQ(CheckHinFile(dir.path(), dir.File("rueck.txt")).variant(), -1);  // a directory
  EXPECT_FALSE(Exists(dir.File(kProtocolFileName)));
}

}  // namespace
}  // namespace tessaro
