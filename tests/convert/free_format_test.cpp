/*
 * Tests the free-format conversion: building a Schnitt from dialog selections for the delimited
 * and fixed-length variants, splitting lines into fields, and writing them back with BIC, IBAN and
 * code. It also covers the saved position and length record, line-layout detection and
 * spreadsheet-damage reports. The fixture binds a ConversionContext to a FakeDeriver holding three
 * canned bank codes. Each test sets ctx.schnitt before converting. The derivation records every
 * call in deriver.calls, so tests can check which bank code, account and home country reached it.
 */
#include "convert/free_format.hpp"

#include <gtest/gtest.h>

#include "convert/dk_record.hpp"
#include "convert/poslen.hpp"
#include "convert_test_support.hpp"

namespace tessaro {
namespace {

using testing::Canned;
using testing::CrLfLines;
using testing::FakeDeriver;
using testing::ReadFile;
using testing::TempDir;

class FreeFormatTest : public ::testing::Test {
 protected:
  // deriver is declared before ctx, so it is fully built when ctx takes a reference to it.
  FreeFormatTest() : ctx(deriver) {
    deriver.byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"};
    // The kAccountInvalid status acts as a stop: the tests below show it as empty BIC and IBAN in
    // the delimited output, blanks in the fixed-length output, and code "11".
    deriver.byBank["87654321"] = Canned{kAccountInvalid, "OTHRDEFFXXX", "DE44876543210000000001"};
    // A five-digit bank code is taken as Austrian; the first test shows the account padded to 11
    // places and kHomeAustria passed on.
    deriver.byBank["12000"] = Canned{0, "BKAUATWW", "AT611200000001234567"};
  }
  // The Schnitt of the delimited variant for a first line of n fields, as the dialog fills it.
  Schnitt Csv(unsigned n, const PosLenRecord* saved = nullptr, char sep = ';', char delim = '"') {
    // Only separator and delimiter are set here; the places and field count come from
    // SchnittFromSelections. Its defaults are bank 1, account 2, BIC n, IBAN n + 1 and code n + 2,
    // or the entries of `saved` where valid.
    Schnitt seps;
    seps.separator = sep;
    seps.delimiter = delim;
    return SchnittFromSelections(CsvSelections(n, saved), n, seps);
  }
  std::string ConvertCsv(const std::string& line) {
    // Fields of the previous line are cleared first, so a shorter line cannot inherit them.
    ctx.fields.Clear();
    FillTextFeld(ctx, line);
    std::string out;
    // The line is written without a line end, which is why the expected strings below have none.
    AppendFreeCsvLine(ctx, ConvertFreeRecord(ctx), out);
    return out;
  }
  FakeDeriver deriver;
  ConversionContext ctx;
  TempDir dir;
};

TEST_F(FreeFormatTest, CsvDefaultsWriteBicIbanAndCodeBehindTheFirstLinesFields) {
  // "12345678;1234567890;" has two separators: three fields; BIC 3, IBAN 4, code 5.
  const LineLayout layout = DetectLineLayout("12345678;1234567890;");
  EXPECT_EQ(layout.fieldCount(), 3u);
  ctx.schnitt = Csv(layout.fieldCount());
  EXPECT_EQ(ctx.schnitt.bankPlace, 1);
  EXPECT_EQ(ctx.schnitt.accountPlace, 2);
  EXPECT_EQ(ctx.schnitt.fieldCount, 5);

  const std::string in = dir.Write("in.csv",
                                   "12345678;1234567890;\r\n"
                                   "\"12345678\";\"12 34\";old;dropped?;x;cut off\n"  // more fields: the rest is lost
                                   "87654321\r\n"                                     // fewer: empty fields appended
                                   "12000;1234567\r\n");                              // Austrian bank code
  const RunOutcome o = DoConvert(ctx, LineFormat::kCsv, in, dir.File("out.csv"), nullptr);
  EXPECT_TRUE(o.result());
  EXPECT_EQ(o.records, 4u);
  // Every field comes out quoted with the Schnitt's delimiter, including those that were bare in
  // the input.
  EXPECT_EQ(CrLfLines(ReadFile(dir.File("out.csv"))),
            (std::vector<std::string>{
                R"("12345678";"1234567890";"TESTDEFFXXX";"DE02123456781234567890";"00")",
                R"("12345678";"12 34";"TESTDEFFXXX";"DE02123456781234567890";"00")",
                R"("87654321";"";"";"";"11")",
                R"("12000";"1234567";"BKAUATWW";"AT611200000001234567";"00")",
            }));
  // One derivation call per record, the stopped one included.
  ASSERT_EQ(deriver.calls.size(), 4u);
  EXPECT_EQ(deriver.calls[0].account, "1234567890");
  EXPECT_EQ(deriver.calls[1].account, "12 34");  // no account: left for the derivation to refuse
  // "1234567" gets four leading zeros to reach 11 places.
  EXPECT_EQ(deriver.calls[3].account, "00001234567");  // 11 places for Austria
  EXPECT_EQ(deriver.calls[3].homeCountry, kHomeAustria);
  EXPECT_EQ(deriver.calls[0].homeCountry, kHomeGermany);
}

TEST_F(FreeFormatTest, SavedPositionsReplaceTheDefaultsWhenInsideTheirList) {
  // Saved values are entry numbers in the dialog lists. For bank and account, entry k is field k +
  // 1. For BIC, IBAN and code, entry 0 is "keine Umsetzung" and entry k is field k.
  PosLenRecord saved{};
  saved.posBank.set(1);      // field 2
  saved.posAccount.set(0);   // field 1
  saved.posBic.set(0);       // "keine Umsetzung"
  saved.posIban.set(5);      // field 5
  saved.posCode.set(99);     // outside the list of 2 + 5 fields and "nicht ausgeben": default n + 2 = 4
  ctx.schnitt = Csv(2, &saved);
  // Resulting places: bank 2, account 1, BIC none, IBAN 5, code 4. The field count is the highest
  // of them.
  EXPECT_EQ(ctx.schnitt.fieldCount, 5);  // raised to the IBAN place
  // Field 3 stays empty because the line had only two fields and no BIC is written. The code goes
  // to field 4 and the IBAN to field 5.
  EXPECT_EQ(ConvertCsv("1234567890;12345678"), R"("1234567890";"12345678";"";"00";"DE02123456781234567890")");

  // with n = 2 the BIC default is field 2 itself: it replaces the account in the output
  ctx.schnitt = Csv(2);
  // The account is read for the derivation before field 2 is overwritten, so the IBAN is still
  // derived from 1234567890.
  EXPECT_EQ(ConvertCsv("12345678;1234567890"), R"("12345678";"TESTDEFFXXX";"DE02123456781234567890";"00")");

  // no delimiter: fields are written bare; quotes inside a field are data
  ctx.schnitt = Csv(3, nullptr, ',', 0);
  ctx.schnitt.hasDelimiter = false;
  ctx.schnitt.bicPlace = 4;
  // An IBAN place of 0 writes no IBAN at all.
  ctx.schnitt.ibanPlace = 0;
  ctx.schnitt.codePlace = 5;
  ctx.schnitt.fieldCount = 5;
  // BIC and code fill fields 4 and 5 behind the three input fields. The inner quotes pass through
  // unchanged.
  EXPECT_EQ(ConvertCsv("12345678,1234567890,Mu\"ll\"er"), "12345678,1234567890,Mu\"ll\"er,TESTDEFFXXX,00");
}

TEST_F(FreeFormatTest, WideLinesKeepEveryFieldUpTo255AndNeverCutText) {
  const std::string longText(400, 'L');
  std::string line = "12345678;1234567890;" + longText;
  // Fields f4 to f300 make 300 fields and 299 separators.
  for (int i = 4; i <= 300; ++i) line += ";f" + std::to_string(i);
  EXPECT_EQ(DetectLineLayout(line).fieldCount(), 255u);  // 299 separators saturate

  ctx.schnitt = Csv(255);
  // With n = 255 the BIC default of n still fits. IBAN and code defaults would be 256 and 257,
  // beyond the cap, so the field count stays at 255.
  EXPECT_EQ(ctx.schnitt.fieldCount, 255);
  EXPECT_EQ(ctx.schnitt.bicPlace, 255);
  ctx.fields.Clear();
  // The return value is the number of fields kept. The fields are numbered from 1, and the
  // 400-character field 3 is stored whole.
  EXPECT_EQ(FillTextFeld(ctx, line), 255);
  EXPECT_EQ(ctx.fields.at(3), longText);
  EXPECT_EQ(ctx.fields.at(255), "f255");

  // every output line has exactly the field count, whatever the line had
  ctx.schnitt.bicPlace = 0;
  ctx.schnitt.ibanPlace = 0;
  ctx.schnitt.codePlace = 0;
  const std::string out = ConvertCsv(line);
  std::string expected = R"("12345678";"1234567890";")" + longText + "\"";
  for (int i = 4; i <= 255; ++i) expected += ";\"f" + std::to_string(i) + "\"";
  EXPECT_EQ(out, expected);
}

TEST_F(FreeFormatTest, SdfDefaultsWriteAtTheirPositionsAndKeepTheRest) {
  // Fixed-length defaults with no saved record: bank 1-8, account 9-18, BIC 21-31, IBAN 41-75 and
  // code 81-82, all 1-based.
  ctx.schnitt = SchnittFromSelections(SdfSelections(nullptr), 0, Schnitt{});
  const std::string line = "12345678" "1234567890" "ABCDEFGHIJKLMNOPQRSTUVWXYZ" "abcdef";  // 50 characters
  // Only 40 characters go in, so the output is extended with blanks up to the code's end at
  // position 82.
  const std::string out = MakeSDFBICIBAN(ctx, line.substr(0, 40));
  // bank code 1-8, account 9-18 and 19-20 kept; BIC 21-31; 32-40 kept; IBAN 41-75; code 81-82
  const std::string expected = line.substr(0, 20) + "TESTDEFFXXX" + line.substr(31, 9) +
                               "DE02123456781234567890" + std::string(13, ' ') + std::string(5, ' ') + "00";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(out.size(), 82u);

  // a stop blanks BIC and IBAN; "keine Umsetzung" for the IBAN leaves its area alone
  ctx.schnitt.ibanPlace = 0;
  // 48 characters: the stop blanks "OLD-BIC-XX-" at 21-31. Positions 32-48 are kept even inside
  // the IBAN area because its place is 0. Then 32 blanks reach position 80, and "11" is written at
  // 81-82.
  const std::string stop = MakeSDFBICIBAN(ctx, "87654321" "0000000001" "  OLD-BIC-XX-----old iban-----");
  EXPECT_EQ(stop, "87654321" "0000000001" "  " + std::string(11, ' ') + "----old iban-----" + std::string(32, ' ') + "11");
  ASSERT_EQ(deriver.calls.size(), 2u);
  EXPECT_EQ(deriver.calls[1].homeCountry, kHomeGermany);
}

TEST_F(FreeFormatTest, SdfInvalidCharactersBecomeBlanksSoTheColumnsStay) {
  Schnitt s;
  // No BIC or IBAN place is set here; the code is written at 33-34, just behind the account.
  s.bankPlace = 15, s.bankLength = 8;
  s.accountPlace = 23, s.accountLength = 10;
  s.codePlace = 33, s.codeLength = 2;
  ctx.schnitt = s;
  // "Café François" (code page 1252) before the bank code
  const std::string in = dir.Write("in.txt", "Caf\xE9 Fran\xE7ois 123456781234567890\r\n");
  EXPECT_TRUE(DoConvert(ctx, LineFormat::kFixedLength, in, dir.File("out.txt"), nullptr).result());
  // Bytes E9 and E7 are not valid here and each becomes one blank, so the bank code still starts
  // at position 15.
  EXPECT_EQ(ReadFile(dir.File("out.txt")), "Caf  Fran ois 12345678123456789000\r\n");
}

TEST_F(FreeFormatTest, SdfSavedLengthsApplyButSavedPositionsDoNot) {
  PosLenRecord saved{};
  saved.posBic.set(1);     // ignored in the fixed-length variant
  // Saved length entry k means k + 1 characters.
  saved.lenBank.set(4);    // 5 characters
  saved.lenAccount.set(2);  // 3 characters
  saved.lenBic.set(7);     // 8 characters
  saved.lenIban.set(60);   // outside the 50 lengths: default 35
  // -1 is outside the list, so the code length falls back to 2.
  saved.lenCode.set(-1);
  ctx.schnitt = SchnittFromSelections(SdfSelections(&saved), 0, Schnitt{});
  EXPECT_EQ(ctx.schnitt.bicPlace, 21);
  EXPECT_EQ(ctx.schnitt.bankLength, 5);
  EXPECT_EQ(ctx.schnitt.accountLength, 3);
  EXPECT_EQ(ctx.schnitt.bicLength, 8);
  EXPECT_EQ(ctx.schnitt.ibanLength, 35);
  EXPECT_EQ(ctx.schnitt.codeLength, 2);
  MakeSDFBICIBAN(ctx, "00123999  12345");
  ASSERT_EQ(deriver.calls.size(), 1u);
  // The bank code is read at 1-5 and its leading zeros are removed before the derivation.
  EXPECT_EQ(deriver.calls[0].bankCode, "123");           // "00123", leading zeros cut
  // The account is read at the default position 9 with the saved length 3. "  1" is padded to ten
  // places for Germany.
  EXPECT_EQ(deriver.calls[0].account, "0000000001");     // characters 9 to 11 are "  1"
}

TEST_F(FreeFormatTest, OutputNamingTheInputIsRefusedAndWritesNothing) {
  ctx.schnitt = Csv(3);
  const std::string in = dir.Write("in.csv", "12345678;1234567890;\r\n");
  // "//in.csv" differs from the input path as text but names the same file. The run stops with
  // kSameFile before reading or deriving anything.
  const RunOutcome o = DoConvert(ctx, LineFormat::kCsv, in, dir.path() + "//in.csv", nullptr);
  EXPECT_FALSE(o.result());
  EXPECT_EQ(o.error, RunError::kSameFile);
  EXPECT_EQ(ReadFile(in), "12345678;1234567890;\r\n");
  EXPECT_TRUE(deriver.calls.empty());
}

TEST(PosLen, RoundTripAndStoredLayout) {
  TempDir dir;
  const std::string pub = dir.File("public/sub");  // created when missing
  PosLenRecord rec{};
  rec.posBank.set(0x01020304);
  rec.lenCode.set(-1);
  rec.displaySwitch = 7;
  WritePosLen(pub, rec);
  const std::string bytes = ReadFile(PosLenPath(pub));
  // 41 bytes: posBank in little-endian order at the start, lenCode at bytes 36 to 39 and
  // displaySwitch as the last byte.
  ASSERT_EQ(bytes.size(), 41u);
  EXPECT_EQ(bytes.substr(0, 4), "\x04\x03\x02\x01");
  // -1 is stored as four FF bytes.
  EXPECT_EQ(bytes.substr(36, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(bytes[40], '\x07');

  PosLenRecord back{};
  ASSERT_TRUE(ReadPosLen(pub, back));
  EXPECT_EQ(back.posBank.get(), 0x01020304);
  EXPECT_EQ(back.lenCode.get(), -1);
  EXPECT_EQ(back.displaySwitch, 7);

  // a short file is not read and leaves the record alone
  std::filesystem::create_directories(dir.File("short"));
  // A file one byte short of 41 is rejected without touching `back`.
  dir.Write("short/TS_PosLen.dat", std::string(40, '\x01'));
  EXPECT_FALSE(ReadPosLen(dir.File("short"), back));
  EXPECT_EQ(back.posBank.get(), 0x01020304);
  // A directory with no file also returns false.
  EXPECT_FALSE(ReadPosLen(dir.File("none"), back));
}

TEST(PosLen, SelectionsAreStoredAsEntryNumbers) {
  FreeSelections sel = CsvSelections(3, nullptr);
  // Entry numbers for n = 3: bank 0 (field 1) and account 1 (field 2). BIC, IBAN and code are 3, 4
  // and 5, since entry k means field k in their lists.
  EXPECT_EQ(sel.place, (std::array<std::int32_t, 5>{0, 1, 3, 4, 5}));
  PosLenRecord rec{};
  rec.displaySwitch = 1;
  // Only positions are stored. The delimited variant has no lengths, so lenBank reads -1.
  // displaySwitch is left as it was.
  StoreSelections(rec, sel);
  EXPECT_EQ(rec.posIban.get(), 4);
  EXPECT_EQ(rec.lenBank.get(), -1);
  EXPECT_EQ(rec.displaySwitch, 1);
  // Reading the stored record back gives the same selections.
  EXPECT_EQ(CsvSelections(3, &rec).place, sel.place);
}

TEST(DetectLineLayout, CommaBeforeTabBeforeSemicolonAndQuoteBeforeApostropheBeforeSlash) {
  struct Case {
    const char* line;
    char separator;
    std::size_t count;
    unsigned fields;
    char delimiter;
  };
  // The separator is chosen by priority, not by frequency: comma, then tab, then semicolon. The
  // delimiter goes quote, then apostrophe, then slash. The count is that of the chosen separator
  // only, and there is one more field than the count.
  const Case cases[] = {
      {"\"DE\";\"Meier, Anna\";1", ',', 1, 2, '"'},  // a comma inside a field wins over the semicolons
      {"\"DE\";\"x, y\";'z';a/b", ',', 1, 2, '"'},
      {"a\tb;c\t'd'/", '\t', 2, 3, '\''},
      {"DE\t'a';x;y", '\t', 1, 2, '\''},
      {"DE;a/b;c;d", ';', 3, 4, '/'},
      {"'DE'/\"x\"", '\0', 0, 1, '"'},
      {"DE   12345678", '\0', 0, 1, '\0'},
  };
  for (const Case& c : cases) {
    const LineLayout l = DetectLineLayout(c.line);
    EXPECT_EQ(l.hasSeparator, c.separator != '\0') << c.line;
    EXPECT_EQ(l.separator, c.separator) << c.line;
    EXPECT_EQ(l.separatorCount, c.count) << c.line;
    EXPECT_EQ(l.fieldCount(), c.fields) << c.line;
    EXPECT_EQ(l.hasDelimiter, c.delimiter != '\0') << c.line;
    EXPECT_EQ(l.delimiter, c.delimiter) << c.line;
  }
}

TEST_F(FreeFormatTest, HeaderRowAndSpreadsheetDamageInBothLayouts) {
  // Delimited: bank code in field 1, account in field 2.
  ctx.schnitt = Csv(2);
  ctx.firstLineIsHeader = true;
  const std::string csv = "BLZ;Konto;\"Erste Zeile\"\r\n"
                          "12345678;1234567890\r\n"
                          "1,23457E+07;1234567890\r\n"
                          "12345678;1234567890.0\r\n"
                          "12345678;012345678901\r\n";
  StringSource in(csv);
  StringSink out;
  const RunOutcome o = DoConvertStream(ctx, LineFormat::kCsv, in, out, 0, nullptr);
  EXPECT_EQ(o.records, 4u);
  const std::vector<std::string> lines = CrLfLines(out.text);
  ASSERT_EQ(lines.size(), 5u);
  // The header is copied byte for byte, with its quotes neither added nor removed.
  EXPECT_EQ(lines[0], "BLZ;Konto;\"Erste Zeile\"");
  // "1,23457E+07" is a bank code turned into scientific notation; "1234567890.0" has a decimal
  // tail; the 12-digit "012345678901" is too long for an account.
  EXPECT_EQ(o.damage.of(SpreadsheetDamage::kScientificNotation).firstLines, (std::vector<std::uint64_t>{3}));
  EXPECT_EQ(o.damage.of(SpreadsheetDamage::kDecimalTail).firstLines, (std::vector<std::uint64_t>{4}));
  EXPECT_EQ(o.damage.of(SpreadsheetDamage::kLongAccount).firstLines, (std::vector<std::uint64_t>{5}));

  // Fixed positions: the fields are read at the Schnitt's places.
  ctx.schnitt = Schnitt{};
  ctx.schnitt.bankPlace = 1;
  ctx.schnitt.bankLength = 12;
  ctx.schnitt.accountPlace = 13;
  ctx.schnitt.accountLength = 14;
  ctx.firstLineIsHeader = false;
  StringSource sdf("12345678    1.2E+9        \r\n12345678    12345678901234\r\n");
  StringSink sdfOut;
  const RunOutcome f = DoConvertStream(ctx, LineFormat::kFixedLength, sdf, sdfOut, 0, nullptr);
  EXPECT_EQ(f.records, 2u);
  EXPECT_EQ(f.damage.of(SpreadsheetDamage::kScientificNotation).firstLines, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(f.damage.of(SpreadsheetDamage::kLongAccount).firstLines, (std::vector<std::uint64_t>{2}));
}

}  // namespace
}  // namespace tessaro
