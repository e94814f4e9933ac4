/*
 * Tests the conversion dialog's decisions apart from any window. These are whether the chosen
 * output is the input file, whether an input looks like a request file and what preview it gives,
 * which messages end a load or a run, and the progress percentage. Files are written into a
 * temporary directory. A ChosenFile pairs the name shown in messages with the path that is opened,
 * so cases can check that messages quote the shown name.
 */
#include "forms/conversion_form.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::TempDir;

// The shown name and the path are the same here; cases that need them to differ build the pair
// directly.
ChosenFile Chosen(const std::string& path) { return {path, path}; }

TEST(IsSameFileChoice, RefusesTheInputUnderAnyNameAndOnlyIt) {
  TempDir dir;
  const std::string in = dir.Write("m\xFCller.txt", "DE;1\r\n");  // "müller.txt", code page 1252 as shown
  const std::string other = dir.Write("other.txt", "DE;1\r\n");
  // These POSIX calls return 0 on success. The assertions stop the test when links cannot be made,
  // so the identity cases never fail for that reason.
  ASSERT_EQ(::symlink(in.c_str(), dir.File("link.txt").c_str()), 0);
  ASSERT_EQ(::link(in.c_str(), dir.File("hard.txt").c_str()), 0);
  std::filesystem::create_directory(dir.File("sub"));
  // sub/up points back at the directory itself, so sub/up followed by the input's name reaches the
  // input through a linked directory.
  ASSERT_EQ(::symlink(dir.path().c_str(), dir.File("sub/up").c_str()), 0);

  struct Case {
    ChosenFile output;
    bool same;
  };
  const Case cases[] = {
      {Chosen(in), true},
      // the names compare in upper case with umlauts spelled out, whether the file exists or not
      {{dir.File("MUELLER.TXT"), dir.File("MUELLER.TXT")}, true},
      // by identity: a symbolic link, a hard link, a path through a linked directory, "."
      {Chosen(dir.File("link.txt")), true},
      {Chosen(dir.File("hard.txt")), true},
      {Chosen(dir.File("sub/up/m\xFCller.txt")), true},
      {{"x", dir.path() + "/./sub/../m\xFC" "ller.txt"}, true},
      {Chosen(other), false},
      {Chosen(dir.File("new.txt")), false},
  };
  // The input is always the first argument; only the chosen output varies.
  for (const Case& c : cases) EXPECT_EQ(IsSameFileChoice(Chosen(in), c.output), c.same) << c.output.path;
}

// Each test gets its own temporary directory, and the tests below rewrite hin.txt in it for every
// case.
class CheckDkInputTest : public ::testing::Test {
 protected:
  TempDir dir;
};

// A refused file yields exactly one message and an empty preview.
TEST_F(CheckDkInputTest, RefusesWhatIsNoRequestFileWithItsMessage) {
  struct Case {
    std::string content;
    FormMessage message;
  };
  const Case cases[] = {
      {"\"de\";\"1\"\r\n", {kConvMsgNotRequestFile, {}}},  // lower case is refused
      {"\"ED\";\"1\"\r\n", {kConvMsgNotRequestFile, {}}},
      {"0123456789DE;1\r\n", {kConvMsgNotRequestFile, {}}},  // only the first ten characters count
      {"", {kConvMsgNotRequestFile, {}}},
  };
  for (const Case& c : cases) {
    const DkInputCheck check = CheckDkInput(Chosen(dir.Write("hin.txt", c.content)));
    EXPECT_TRUE(check.outcome.refused) << c.content;
    EXPECT_EQ(check.outcome.messages, std::vector<FormMessage>{c.message}) << c.content;
    EXPECT_TRUE(check.preview.empty());
  }
  // The shown name is a Windows-style path and differs from the real path, so the expected
  // parameter proves the message quotes the shown name. A directory is refused with the same
  // unreadable message.
  const ChosenFile missing{"C:\\weg.txt", dir.File("weg.txt")};
  for (const ChosenFile& f : {missing, ChosenFile{"Ordner", dir.path()}}) {
    const DkInputCheck check = CheckDkInput(f);
    EXPECT_TRUE(check.outcome.refused);
    EXPECT_EQ(check.outcome.messages, (std::vector<FormMessage>{{kConvMsgInputUnreadable, {f.shown}}}));
  }
}

// Nine fixed-length lines end in a control byte, which the preview drops. The preview starts with
// two ruler lines, each 250 characters. The first right-aligns each column number at every tenth
// place, so 25 fills the last two. The second repeats the digits 1 to 0. Only the first
// kDkPreviewLines lines of the file follow.
TEST_F(CheckDkInputTest, FixedLengthFileGetsRulerLinesAboveItsFirstSevenLines) {
  std::string content;
  for (int i = 1; i <= 9; ++i) content += "DE  " + std::to_string(i) + "\x01\r\n";
  const DkInputCheck check = CheckDkInput(Chosen(dir.Write("hin.txt", content)));
  EXPECT_FALSE(check.outcome.refused);
  EXPECT_EQ(check.outcome.messages, (std::vector<FormMessage>{{kConvMsgLoaded, {}}}));
  EXPECT_EQ(check.format, LineFormat::kFixedLength);
  EXPECT_EQ(check.fieldCount, 0u);
  ASSERT_EQ(check.preview.size(), 2 + kDkPreviewLines);
  EXPECT_EQ(check.preview[0].size(), 250u);
  EXPECT_EQ(check.preview[0].substr(0, 20), "         1         2");
  EXPECT_EQ(check.preview[0].substr(240), "        25");
  EXPECT_EQ(check.preview[1].substr(0, 12), "123456789012");
  EXPECT_EQ(check.preview[2], "DE  1");  // reduced to the valid characters
  EXPECT_EQ(check.preview[8], "DE  7");
}

// The separator and delimiter are recognized from the quoted, semicolon-separated text, and three
// fields are counted. The preview decodes UTF-8 to the single-byte form and keeps the empty line.
// A character that form cannot hold is dropped, leaving only x on the third line.
TEST_F(CheckDkInputTest, DelimitedFileCountsItsFieldsAndPreviewsUtf8Decoded) {
  const std::string content = "\"DE\";\"1\";\"M\xC3\xBCller\"\r\n\r\n\"DE\";\"2\";\"\xC5\x81x\"\r\n";
  const DkInputCheck check = CheckDkInput(Chosen(dir.Write("hin.txt", content)));
  EXPECT_FALSE(check.outcome.refused);
  EXPECT_EQ(check.format, LineFormat::kCsv);
  EXPECT_EQ(check.layout.separator, ';');
  EXPECT_EQ(check.layout.delimiter, '"');
  EXPECT_EQ(check.fieldCount, 3u);
  EXPECT_EQ(check.preview, (std::vector<std::string>{"\"DE\";\"1\";\"M\xFCller\"", "", "\"DE\";\"2\";\"x\""}));
}

// An empty file reads no first line and is refused with no message at all. A one-byte file without
// a line end already counts as loaded.
TEST(InputLoadOutcome, LoadedOnlyWhenTheFirstLineWasRead) {
  TempDir dir;
  const ChosenFile empty = Chosen(dir.Write("empty.txt", ""));
  const FieldOutcome none = InputLoadOutcome(ReadInputPreview(empty.path, 101), empty);
  EXPECT_TRUE(none.refused);
  EXPECT_TRUE(none.messages.empty());
  const ChosenFile one = Chosen(dir.Write("one.txt", "x"));
  const FieldOutcome loaded = InputLoadOutcome(ReadInputPreview(one.path, 101), one);
  EXPECT_FALSE(loaded.refused);
  EXPECT_EQ(loaded.messages, (std::vector<FormMessage>{{kConvMsgLoaded, {}}}));
}

// Counts use dots between thousands, and a single record has its own message. A run that converted
// nothing, or ended in a write error, gets no message here. Errors that concern a file quote its
// shown name, not the path.
TEST(RunEndOutcome, MessageForEveryWayARunEnds) {
  const ChosenFile in{"C:\\hin.txt", "/tmp/hin.txt"};
  const ChosenFile out{"C:\\r\xFC" "ck.txt", "/tmp/rueck.txt"};
  auto run = [](RunError e, std::uint64_t records, bool counted) {
    RunOutcome o;
    o.error = e;
    o.records = records;
    o.lineCounted = counted;
    return o;
  };
  struct Case {
    RunOutcome outcome;
    std::vector<FormMessage> messages;
  };
  const Case cases[] = {
      {run(RunError::kNone, 1234567, true), {{kConvMsgFinished, {"1.234.567"}}}},
      {run(RunError::kNone, 1, true), {{kConvMsgFinishedOne, {"1"}}}},
      {run(RunError::kNone, 0, false), {}},  // nothing converted: no "finished"
      {run(RunError::kCancelled, 12, true), {{kConvMsgCancelled, {}}}},
      {run(RunError::kSameFile, 0, false), {{kConvMsgSameFile, {}}}},
      {run(RunError::kInputOpen, 0, false), {{kConvMsgInputUnreadable, {in.shown}}}},
      {run(RunError::kOutputCreate, 0, false), {{kConvMsgOutputNotCreated, {out.shown}}}},
      {run(RunError::kWrite, 5, true), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunEndOutcome(c.outcome, in, out).messages, c.messages);

  RunOutcome damaged = run(RunError::kNone, 2000, true);
  DamageReport damage;
  for (std::uint64_t line : {3, 4, 5, 6, 7, 8, 9}) damage.Inspect(line, "37040044", "1,23457E+09");
  damage.Inspect(4, "37040044.0", "123456789012");
  damaged.AddDamage(damage);
  EXPECT_EQ(RunEndOutcome(damaged, in, out).messages,
            (std::vector<FormMessage>{{kConvMsgFinished, {"2.000"}},
                                      {kConvMsgSpreadsheetDamage, {"7", "1", "1", "3, 4, 5, 6, 7"}}}));
}

// The result rounds to the nearest percent, so 1/3 gives 33 and 2/3 gives 67. It is 0 for a total
// of zero or below, and capped at 100 when done exceeds the total. 2^62 out of INT64_MAX gives 50,
// a case where done times 100 does not fit in 64 bits.
TEST(ProgressPercent, SixtyFourBitsAndNoDivisionByAnUnknownTotal) {
  struct Case {
    std::uint64_t done;
    std::int64_t total;
    int percent;
  };
  const Case cases[] = {
      {0, 0, 0},      {500, 0, 0},   {500, -1, 0},  {1, 3, 33}, {2, 3, 67}, {300, 200, 100},
      // sizes beyond 32 bits
      {std::uint64_t{3} << 32, std::int64_t{4} << 32, 75},
      {std::uint64_t{1} << 62, INT64_MAX, 50},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

}  // namespace
}  // namespace tessaro
