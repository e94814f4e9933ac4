#include "convert/input_encoding.hpp"

#include <gtest/gtest.h>

#include "convert/batch.hpp"
#include "convert/dk_run.hpp"
#include "convert/free_format.hpp"
#include "convert/parallel_dk.hpp"
#include "convert/check_hin.hpp"
#include "convert_test_support.hpp"
#include "support/cp1252.hpp"

namespace tessaro {
namespace {

using testing::Canned;
using testing::CrLfLines;
using testing::FakeDeriver;
using testing::ReadFile;
using testing::TempDir;

const std::string kMark = "\xEF\xBB\xBF";
const std::string kGood = ";;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00";

TEST(DetectInputEncoding, MarkOrValidMultiByteUtf8) {
  struct Case {
    const char* name;
    std::string head;
    bool complete;
    InputEncoding expected;
  } const cases[] = {
      {"mark, ASCII after it", kMark + "DE;a", true, InputEncoding::kUtf8WithMark},
      {"pure ASCII stays code page 1252", "DE;Mueller;12345678", true, InputEncoding::kCp1252},
      {"empty", "", true, InputEncoding::kCp1252},
      {"UTF-8 umlaut", "DE;M\xC3\xBCller", true, InputEncoding::kUtf8},
      {"code page 1252 umlaut", "DE;M\xFCller", true, InputEncoding::kCp1252},
      {"code page 1252 pair that looks like a lead byte", "\xC3\x28", true, InputEncoding::kCp1252},
      {"one bad byte after valid UTF-8", "M\xC3\xBCller M\xFCller", true, InputEncoding::kCp1252},
      {"sequence cut by the end of the probe", "M\xC3\xBCller \xE2\x82", false, InputEncoding::kUtf8},
      {"the same at the real end of the file", "M\xC3\xBCller \xE2\x82", true, InputEncoding::kCp1252},
      {"overlong form", "\xC0\xAF", true, InputEncoding::kCp1252},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectInputEncoding(c.head, c.complete), c.expected) << c.name;
}

class Utf8RunTest : public ::testing::Test {
 protected:
  Utf8RunTest() : ctx(deriver) { deriver.byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"}; }
  std::string Dk(const std::string& request, LineFormat format = LineFormat::kCsv) {
    StringSource in(request);
    StringSink out;
    EXPECT_TRUE(ConvertDkStream(ctx, format, in, out, 0, nullptr).result());
    return out.text;
  }
  FakeDeriver deriver;
  ConversionContext ctx;
  TempDir dir;
};

// "Łukasz" and the emoji have no byte in code page 1252 and come out as they came; "ó" has one
// but is no valid character, so it goes like in a code page 1252 file; "ü" stays.
const std::string kUtf8Line = "DE;M\xC3\xBCller;\xC5\x81ukasz \xC3\xB3 \xF0\x9F\x98\x80;c;d;12345678;1234567890\r\n";
const std::string kUtf8Result = "\"DE\";\"M\xC3\xBCller\";\"\xC5\x81ukasz  \xF0\x9F\x98\x80\";\"c\";\"d\";12345678;1234567890" + kGood;

TEST_F(Utf8RunTest, CsvWithAndWithoutMarkKeepsEveryCharacter) {
  EXPECT_EQ(Dk(kUtf8Line), kUtf8Result + "\r\n");
  EXPECT_EQ(Dk(kMark + kUtf8Line + kUtf8Line), kMark + kUtf8Result + "\r\n" + kUtf8Result + "\r\n");
  // Mark with pure ASCII: still UTF-8 out, with the mark.
  EXPECT_EQ(Dk(kMark + "DE;a;b;c;d;12345678;1\r\n"), kMark + "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1" + kGood + "\r\n");
}

TEST_F(Utf8RunTest, ManyDistinctForeignCharactersInOneLineAndAcrossLines) {
  // 100 distinct Cyrillic letters in fields 2 to 5: the first 88 are carried, the rest goes.
  std::string request = "DE";
  std::string expected = "\"DE\"";
  for (int f = 0; f < 4; ++f) {
    std::string field;
    std::string kept;
    for (char32_t k = 0; k < 25; ++k) {
      std::string one;
      AppendUtf8(one, 0x0410 + static_cast<char32_t>(f) * 25 + k);
      field += one;
      if (f * 25 + static_cast<int>(k) < 88) kept += one;
    }
    request += ";" + field;
    expected += ";\"" + kept + "\"";
  }
  const std::string out = Dk(request + ";12345678;1\r\nDE;\xD0\xAF\xD0\x90;b;c;d;12345678;1\r\n");
  const auto lines = CrLfLines(out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], expected + ";12345678;1" + kGood);
  // the next line hands out its placeholders afresh
  EXPECT_EQ(lines[1], "\"DE\";\"\xD0\xAF\xD0\x90\";\"b\";\"c\";\"d\";12345678;1" + kGood);
}

TEST_F(Utf8RunTest, FixedLengthKeepsColumnsByCharacter) {
  // Field 2 (positions 3 to 29) holds "Müller Ł": 8 characters, 11 bytes.
  const std::string name = "M\xC3\xBCller \xC5\x81";
  std::string line = "DE" + name + std::string(27 - 8, ' ') + std::string(23, 'x') + "12345678" + "1234567890";
  const std::string out = Dk(line + "\r\n", LineFormat::kFixedLength);
  ASSERT_GT(out.size(), 2u + 3u);
  EXPECT_EQ(out.substr(0, 2 + name.size()), "DE" + name);
  EXPECT_NE(out.find("TESTDEFFXXX"), std::string::npos);
  // 145 characters and CR LF: one byte more each for the ü and the Ł.
  EXPECT_EQ(out.size(), 145u + 2u + 2u);
}

TEST_F(Utf8RunTest, CodePage1252FilesConvertAsBefore) {
  // Pure ASCII: no mark, nothing re-encoded.
  EXPECT_EQ(Dk("DE;a;b;c;d;12345678;1\r\n"), "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1" + kGood + "\r\n");
  // A code page 1252 umlaut stays one byte.
  EXPECT_EQ(Dk("DE;M\xFCller;b;c;d;12345678;1\r\n"), "\"DE\";\"M\xFCller\";\"b\";\"c\";\"d\";12345678;1" + kGood + "\r\n");
}

TEST_F(Utf8RunTest, ParallelRunDecodesAlike) {
  std::string request = kMark;
  for (int i = 0; i < 3000; ++i) request += kUtf8Line;
  const std::string single = Dk(request);
  StringSource in(request);
  StringSink out;
  ParallelOptions opt;
  opt.threads = 3;
  opt.chunkBytes = 4096;
  const RunOutcome o = ConvertDkParallel(in, out, LineFormat::kCsv, BatchSchnitt(), [&] {
    auto d = std::make_unique<FakeDeriver>();
    d->byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"};
    return d;
  }, opt, request.size(), nullptr);
  EXPECT_TRUE(o.result());
  EXPECT_EQ(o.records, 3000u);
  EXPECT_TRUE(out.text == single);
  EXPECT_EQ(out.text.substr(0, kMark.size() + kUtf8Result.size()), kMark + kUtf8Result);
}

// A run that is told the encoding reads its input so, whatever the input's head looks like.
TEST_F(Utf8RunTest, GivenEncodingOverridesTheHead) {
  const std::string asciiLine = "DE;a;b;c;d;12345678;1\r\n";
  const std::string asciiResult = "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1" + kGood + "\r\n";
  ctx.encoding = EncodingChoice::kUtf8;
  // More than the probed 64 KiB of plain ASCII, then the UTF-8 line: decoded, although the head
  // alone would say code page 1252.
  std::string request;
  std::string expected;
  while (request.size() <= kEncodingProbeBytes) {
    request += asciiLine;
    expected += asciiResult;
  }
  EXPECT_TRUE(Dk(request + kUtf8Line) == expected + kUtf8Result + "\r\n");
  // A mark is still recognised and written back.
  EXPECT_EQ(Dk(kMark + asciiLine), kMark + asciiResult);
  ctx.encoding = EncodingChoice::kCp1252;
  // Valid UTF-8 read byte by byte: "\xC3\xBC" are two invalid code page 1252 characters.
  EXPECT_EQ(Dk("DE;M\xC3\xBCller;b;c;d;12345678;1\r\n"), "\"DE\";\"Mller\";\"b\";\"c\";\"d\";12345678;1" + kGood + "\r\n");
}

// A header row behind the mark is copied as it came, the mark written once in front of it, on
// one thread and on several alike.
TEST_F(Utf8RunTest, HeaderRowBehindTheMarkIsCopiedOnce) {
  const std::string header = "Land;Name;\xC5\x81ukasz;c;d;BLZ;Konto\r\n";
  const std::string request = kMark + header + kUtf8Line;
  ctx.firstLineIsHeader = true;
  EXPECT_EQ(Dk(request), kMark + header + kUtf8Result + "\r\n");

  StringSource in(request);
  StringSink out;
  ParallelOptions opt;
  opt.threads = 2;
  opt.firstLineIsHeader = true;
  const RunOutcome o = ConvertDkParallel(in, out, LineFormat::kCsv, BatchSchnitt(), [&] {
    auto d = std::make_unique<FakeDeriver>();
    d->byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"};
    return d;
  }, opt, request.size(), nullptr);
  EXPECT_EQ(o.records, 1u);
  EXPECT_EQ(out.text, kMark + header + kUtf8Result + "\r\n");
}

TEST_F(Utf8RunTest, FreeFormatCsvKeepsForeignCharactersBesideTheSeparator) {
  Schnitt s;
  s.hasSeparator = true;
  s.separator = ';';
  s.hasDelimiter = false;
  s.bankPlace = 2;
  s.accountPlace = 3;
  s.codePlace = 4;
  s.fieldCount = 4;
  ctx.schnitt = s;
  const std::string request = kMark + "\xC5\x81\xC3\xBC\xC5\x81;12345678;1234567890\r\n";
  StringSource in(request);
  StringSink out;
  EXPECT_TRUE(DoConvertStream(ctx, LineFormat::kCsv, in, out, 0, nullptr).result());
  EXPECT_EQ(out.text, kMark + "\xC5\x81\xC3\xBC\xC5\x81;12345678;1234567890;00\r\n");
}

TEST_F(Utf8RunTest, BatchModeTakesARequestFileWithMark) {
  const std::string in = dir.Write("hin.txt", kMark + kUtf8Line);
  BatchParams p;
  p.inputPath = in;
  p.outputPath = dir.File("rueck.txt");
  p.batchMode = true;
  const RunOutcome o = RunBatch(ctx, p);
  EXPECT_TRUE(o.result());
  EXPECT_EQ(ReadFile(p.outputPath), kMark + kUtf8Result + "\r\n");
  EXPECT_FALSE(testing::Exists(dir.File(kProtocolFileName)));
}

}  // namespace
}  // namespace tessaro
