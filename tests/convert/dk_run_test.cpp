/*
 * Tests the whole-file DK conversion. ConvertDkFile reads a request file and writes a result file,
 * and ConvertDkStream does the same between a StringSource and a StringSink, given a total size
 * and optional RunHooks for progress and cancelling. The fixture hands a FakeDeriver that knows
 * one bank code to a ConversionContext, so every convertible line ends in kGood. Each RunOutcome
 * is checked for its record count, its error, result() (false when nothing was converted or the
 * run was cancelled), its warnings and its spreadsheet damage. CrLfLines marks any output line not
 * ended by CR LF.
 */
#include "convert/dk_run.hpp"

#include <gtest/gtest.h>

#include "convert/dk_record.hpp"
#include "convert_test_support.hpp"

namespace tessaro {
namespace {

using testing::Canned;
using testing::CrLfLines;
using testing::Exists;
using testing::FakeDeriver;
using testing::ReadFile;
using testing::TempDir;

class DkRunTest : public ::testing::Test {
 protected:
  // Only 12345678 is known; any other bank code gets the deriver's unknown-bank answer, code 10.
  DkRunTest() : ctx(deriver) { deriver.byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"}; }
  // Declared before ctx, so it is constructed before ctx is initialised with it.
  FakeDeriver deriver;
  ConversionContext ctx;
  // One temporary directory per test for the request and result files.
  TempDir dir;
};

// Fields 8 to 13 of a good result: empty field 8, quoted BIC and IBAN, empty field 12, code 00.
const std::string kGood = ";;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00";

TEST_F(DkRunTest, EveryNonEmptyLineOfABadFileYieldsOneResultLine) {
  // Eight physical lines, two of them blank and skipped, so six records are expected. The NUL line
  // is built with an explicit length of 24, because construction from a C string would stop at the
  // NUL.
  const std::string request = std::string("\xEF\xBB\xBF") + "DE;a;b;c;d;12345678;1234567890\r\n" +  // byte order mark
                              "\r\n" +                                                          // empty: skipped
                              std::string("DE;a\0b;c;d;e;12345678;1\n", 24) +                   // NUL byte, LF end
                              "   \t \r\n" +                                                    // blank: skipped
                              "DE;\x01\x02;c;d;e;1234X678;12AB\r\n" +                           // invalid bytes, letters
                              "DE;" + std::string(2000, 'z') + ";c;d;e;12345678;1\n" +          // very long field
                              "\x01\x02\x03\r\n" +                                              // nothing valid
                              "DE;a;b;c;d;12345678;99";                                         // no line end
  const std::string in = dir.Write("hin.txt", request);
  const std::string out = dir.File("rueck.txt");

  // No hooks: no progress reports and no cancelling.
  const RunOutcome o = ConvertDkFile(ctx, nullptr, LineFormat::kCsv, in, out);
  EXPECT_TRUE(o.result());
  EXPECT_EQ(o.records, 6u);
  // Broken bytes, letters and overlong fields do not count as run errors; each line still yields a
  // result line.
  EXPECT_EQ(o.error, RunError::kNone);
  // The byte order mark makes it a UTF-8 file: the output starts with the mark as well.
  const std::vector<std::string> expected = {
      "\xEF\xBB\xBF\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1234567890" + kGood,
      "\"DE\";\"ab\";\"c\";\"d\";\"e\";12345678;1" + kGood,
      "\"DE\";;\"c\";\"d\";\"e\";1234X678;12AB;;;;;10",
      "\"DE\";\"" + std::string(80, 'z') + "\";\"c\";\"d\";\"e\";12345678;1" + kGood,
      ";;;;;;;;;;;10",
      "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;99" + kGood,
  };
  EXPECT_EQ(CrLfLines(ReadFile(out)), expected);
}

TEST_F(DkRunTest, ALoneCrEndsALineAsCrLfAndLfDo) {
  const std::string line = "DE;a;b;c;d;12345678;1234567890";
  std::string request;
  // The ends cycle through CR, CR LF and LF. A bare CR must end its line, or lines would merge and
  // fewer than 1000 records would come out.
  for (int i = 0; i < 1000; ++i) request += line + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\r\n" : "\n");
  const std::string out = dir.File("rueck.txt");
  const RunOutcome o = ConvertDkFile(ctx, nullptr, LineFormat::kCsv, dir.Write("hin.txt", request), out);
  EXPECT_TRUE(o.result());
  EXPECT_EQ(o.records, 1000u);
  const std::vector<std::string> expected(1000, "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1234567890" + kGood);
  EXPECT_EQ(CrLfLines(ReadFile(out)), expected);
}

TEST_F(DkRunTest, FixedLengthLinesOfAnyLengthGive145Characters) {
  // Three lines: "DE" with two NULs ended by LF, 400 x ended by CR LF, and "DE" with no line end.
  // None has a known bank code, so each ends in code 10.
  const std::string in = dir.Write("hin.txt", std::string("DE\0\0", 4) + "\n" + std::string(400, 'x') + "\r\nDE");
  const std::string out = dir.File("rueck.txt");
  EXPECT_TRUE(ConvertDkFile(ctx, nullptr, LineFormat::kFixedLength, in, out).result());
  const auto lines = CrLfLines(ReadFile(out));
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& l : lines) {
    EXPECT_EQ(l.size(), 145u);
    EXPECT_EQ(l.substr(143), "10");
  }
  // 101 characters are fields 1 to 7 (70), field 8 (20) and the BIC (11). Because the bank is
  // unknown, these carried characters stay in the line.
  EXPECT_EQ(lines[1].substr(0, 101), std::string(101, 'x'));  // fields 1 to 9 carried from the line
}

TEST_F(DkRunTest, CancelStopsBeforeTheNextLineAndKeepsWhatWasWritten) {
  const std::string line = "DE;a;b;c;d;12345678;1\r\n";
  // Bytes: 23 + 23 + 2 (blank) + 23 + 23 = 94.
  const std::string in = dir.Write("hin.txt", line + line + "\r\n" + line + line);
  const std::string out = dir.File("rueck.txt");
  std::vector<std::uint64_t> done;
  std::vector<std::uint64_t> totals;
  int asked = 0;
  RunHooks hooks;
  hooks.progress = [&](std::uint64_t d, std::uint64_t t) {
    done.push_back(d);
    totals.push_back(t);
  };
  // Asked once per non-blank line before it is converted, and the blank line is not asked. The
  // third ask comes after the fourth physical line is read: 23 + 23 + 2 + 23 = 71 bytes consumed.
  // That line is not written, leaving two records.
  hooks.cancelled = [&] { return ++asked == 3; };

  const RunOutcome o = ConvertDkFile(ctx, &hooks, LineFormat::kCsv, in, out);
  // A cancelled run reports no success even though two lines were written and kept.
  EXPECT_FALSE(o.result());
  EXPECT_EQ(o.error, RunError::kCancelled);
  EXPECT_EQ(o.records, 2u);
  EXPECT_EQ(CrLfLines(ReadFile(out)).size(), 2u);
  // a small file reports once, at the end: the bytes consumed up to the line it stopped
  // before, against the file's size
  EXPECT_EQ(done, (std::vector<std::uint64_t>{71}));
  EXPECT_EQ(totals, (std::vector<std::uint64_t>{4 * 23 + 2}));
}

TEST_F(DkRunTest, ProgressComesEvery64KiBAndOnceAtTheEnd) {
  std::string request;
  // Every seventh line is blank, and the file grows past five 64 KiB steps plus 1000 bytes, so
  // five step reports and one final report are expected.
  for (int i = 0; request.size() < 5 * kProgressStepBytes + 1000; ++i)
    request += i % 7 == 0 ? "\r\n" : "DE;a;b;c;d;12345678;" + std::to_string(i) + "\r\n";
  std::vector<std::uint64_t> done;
  RunHooks hooks;
  hooks.progress = [&](std::uint64_t d, std::uint64_t t) {
    done.push_back(d);
    EXPECT_EQ(t, request.size());
  };
  // In-memory source and sink; the total passed to the progress hook is the size given here, not a
  // file size.
  StringSource src(request);
  StringSink sink;
  ASSERT_TRUE(ConvertDkStream(ctx, LineFormat::kCsv, src, sink, request.size(), &hooks).result());
  testing::ExpectProgressSteps(done, request.size());
  EXPECT_EQ(done.size(), 6u);  // five full steps and the end
}

TEST_F(DkRunTest, FilesThatCannotBeUsedConvertNothing) {
  const std::string request = "DE;a;b;c;d;12345678;1\r\n";
  const std::string in = dir.Write("hin.txt", request);

  // the output naming the input (also spelled differently) would empty the request file
  EXPECT_EQ(ConvertDkFile(ctx, nullptr, LineFormat::kCsv, in, dir.path() + "/./hin.txt").error, RunError::kSameFile);
  EXPECT_EQ(ReadFile(in), request);

  // The input is a directory: opening it fails, and no output file is created.
  EXPECT_EQ(ConvertDkFile(ctx, nullptr, LineFormat::kCsv, dir.path(), dir.File("out1.txt")).error,
            RunError::kInputOpen);
  EXPECT_FALSE(Exists(dir.File("out1.txt")));

  // The output's directory does not exist, so creating the output fails.
  EXPECT_EQ(ConvertDkFile(ctx, nullptr, LineFormat::kCsv, in, dir.File("missing/out.txt")).error,
            RunError::kOutputCreate);

  // only blank lines: an empty result and no success
  const std::string blank = dir.Write("blank.txt", "\r\n  \r\n\t\n");
  // With no request lines the output file is still created, but empty, and the run is no success
  // without being an error.
  const RunOutcome none = ConvertDkFile(ctx, nullptr, LineFormat::kCsv, blank, dir.File("out2.txt"));
  EXPECT_FALSE(none.result());
  EXPECT_EQ(none.error, RunError::kNone);
  EXPECT_EQ(none.records, 0u);
  EXPECT_EQ(ReadFile(dir.File("out2.txt")), "");
}

TEST_F(DkRunTest, HeaderRowIsCopiedUnchangedAndNotCounted) {
  // Ends in LF; the following CR LF then makes an empty line, which is skipped.
  const std::string header = "Land;Name;x;y;z;BLZ;Konto \xE4";  // kept as it is, invalid characters too
  const std::string request = header + "\n\r\nDE;a;b;c;d;12345678;1234567890\r\n";
  for (const bool isHeader : {true, false}) {
    // With false, the header row goes through the conversion like any request line, so two records
    // result.
    ctx.firstLineIsHeader = isHeader;
    StringSource in(request);
    StringSink out;
    const RunOutcome o = ConvertDkStream(ctx, LineFormat::kCsv, in, out, 0, nullptr);
    EXPECT_TRUE(o.result());
    const std::vector<std::string> lines = CrLfLines(out.text);
    if (isHeader) {
      EXPECT_EQ(o.records, 1u);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0], header);
      EXPECT_EQ(lines[1].substr(lines[1].size() - kGood.size()), kGood);
    } else {
      EXPECT_EQ(o.records, 2u);  // the header row is converted like any request line
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_NE(lines[0], header);
    }
  }
  // A file of nothing but the header row gives the row and no result.
  ctx.firstLineIsHeader = true;
  // A header with no line end is copied with CR LF added; zero records make the result false.
  StringSource in(header);
  StringSink out;
  const RunOutcome o = ConvertDkStream(ctx, LineFormat::kCsv, in, out, 0, nullptr);
  EXPECT_EQ(out.text, header + "\r\n");
  EXPECT_EQ(o.records, 0u);
  EXPECT_FALSE(o.result());
}

TEST_F(DkRunTest, SpreadsheetDamageIsCountedByLineNumberAndTheLinesStillConvert) {
  ctx.firstLineIsHeader = true;
  // Damage is recorded by physical line number, counting the header and the blank line, so the
  // entries are 4, 5 and 6. The header's "1E+1" is not inspected. All four request lines still
  // convert, and the output has five lines including the header.
  const std::string request =
      "Kopf;;;;;1E+1;1E+1\r\n"                      // 1: header, not inspected
      "DE;a;b;c;d;12345678;1234567890\r\n"          // 2: sound
      "\r\n"                                        // 3: blank
      "DE;a;b;c;d;1,23457E+07;1234567890\r\n"       // 4
      "DE;a;b;c;d;12345678;1234567890,00\r\n"       // 5
      "DE;a;b;c;d;12345678;12345678901\r\n";        // 6
  StringSource in(request);
  StringSink out;
  const RunOutcome o = ConvertDkStream(ctx, LineFormat::kCsv, in, out, 0, nullptr);
  EXPECT_TRUE(o.result());
  EXPECT_EQ(o.records, 4u);
  EXPECT_EQ(CrLfLines(out.text).size(), 5u);
  EXPECT_TRUE(o.HasWarning(RunWarning::kSpreadsheetDamage));
  EXPECT_EQ(o.damage.of(SpreadsheetDamage::kScientificNotation).firstLines, (std::vector<std::uint64_t>{4}));
  EXPECT_EQ(o.damage.of(SpreadsheetDamage::kDecimalTail).firstLines, (std::vector<std::uint64_t>{5}));
  EXPECT_EQ(o.damage.of(SpreadsheetDamage::kLongAccount).firstLines, (std::vector<std::uint64_t>{6}));

  // A second run on the same context starts from nothing.
  StringSource sound("DE;a;b;c;d;12345678;1234567890\r\n");
  StringSink out2;
  ctx.firstLineIsHeader = false;
  const RunOutcome again = ConvertDkStream(ctx, LineFormat::kCsv, sound, out2, 0, nullptr);
  EXPECT_FALSE(again.damage.any());
  EXPECT_FALSE(again.HasWarning(RunWarning::kSpreadsheetDamage));
}

}  // namespace
}  // namespace tessaro
