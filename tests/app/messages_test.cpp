#include "app/messages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "app/recording_presenter.hpp"
#include "support/dates.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::ReadFile;
using testing::TempDir;

constexpr DateNumber kCompileDay = 155000;

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

std::uint16_t U16At(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Compiles a source into a message file of a temporary directory and opens it.
class MessagesTest : public ::testing::Test {
 protected:
  MessagesTest() : recorder(&service) { service.SetPresenter(&recorder); }

  bool Compile(const std::string& source) {
    dir.Write("TSMsg.txt", source);
    return CompileMsgFile(dir.File("TSMsg.txt"), Target(), dir.path(), kCompileDay);
  }
  void CompileAndOpen(const std::string& source) {
    ASSERT_TRUE(Compile(source));
    ASSERT_TRUE(service.OpenMsgFile(Target()));
  }
  std::string Target() const { return dir.File("TSMsg.ts"); }
  std::string Bytes() const { return ReadFile(Target()); }

  TempDir dir;
  MessageService service;
  RecordingPresenter recorder;
};

TEST_F(MessagesTest, IndexEntryAndRecordLayoutOfAQuestion) {
  CompileAndOpen("INDEX=7\nART=3\nDEF=2\nFrage\nZeile eins\nZeile zwei\nZeile drei\nEOF\n");
  const std::string bytes = Bytes();
  // Record length: mark, kind, default, closing zero (7) plus each text with its length byte.
  const std::size_t length = 7 + (5 + 1) + 3 * (10 + 1);
  ASSERT_EQ(bytes.size(), kMsgIndexSize + length);
  EXPECT_EQ(U32At(bytes, 7 * 6), kMsgIndexSize);
  EXPECT_EQ(U16At(bytes, 7 * 6 + 4), length);
  EXPECT_EQ(U32At(bytes, kMsgIndexSize), 0x130854u);
  EXPECT_EQ(bytes[kMsgIndexSize + 4], 3);
  EXPECT_EQ(bytes[kMsgIndexSize + 5], 2);
  EXPECT_EQ(bytes.back(), '\0');
  for (std::size_t n = 0; n < kMsgIndexEntries; ++n)
    if (n != 7) {
      EXPECT_EQ(U32At(bytes, n * 6), 0u) << n;
    }

  recorder.QueueAnswer(kAnswerNo);
  EXPECT_EQ(service.ShowMsg(nullptr, 7), kAnswerNo);
  const RecordedMessage& m = recorder.Last();
  EXPECT_EQ(m.number, 7);
  EXPECT_TRUE(m.found);
  EXPECT_EQ(m.kind, 3);
  EXPECT_EQ(m.defaultButton, 2);
  EXPECT_EQ(m.answers, (std::vector<int>{6, 7}));
  EXPECT_EQ(m.title, "Frage   ");
  EXPECT_EQ(m.body, "Zeile eins   \r\nZeile zwei   \r\nZeile drei   ");
}

TEST_F(MessagesTest, KeywordsAnyCaseAnywhereEmptyLinesAndTitleAlone) {
  CompileAndOpen(
      "  index= 12  \nNur ein Titel\nEOF\n"
      "Titel 13\nIndex=13\n\nzweite Zeile\n  art=4 \nDef=x2y\neof\n");
  EXPECT_EQ(service.BuildMsgBox(12).body, "");
  EXPECT_EQ(service.BuildMsgBox(12).title, "Nur ein Titel   ");
  EXPECT_EQ(service.BuildMsgBox(12).kind, 0);
  // An empty source line is stored as one blank, so it shows as a line of blanks.
  const MessageBox box = service.BuildMsgBox(13);
  EXPECT_EQ(box.title, "Titel 13   ");
  EXPECT_EQ(box.body, "    \r\nzweite Zeile   ");
  EXPECT_EQ(box.kind, 4);
  EXPECT_EQ(box.defaultButton, 2);  // the digits of "x2y"
  EXPECT_EQ(box.answers, std::vector<int>{1});
  // Other default bytes count as the first button.
  CompileAndOpen("INDEX=1\nDEF=3\nT\nEOF\n");
  EXPECT_EQ(service.BuildMsgBox(1).defaultButton, 1);
}

TEST_F(MessagesTest, NumbersOutsideTheIndexAndMissingFilesGiveTheNotFoundBox) {
  // 1500 is written but has no index entry; the next message's offset accounts for it.
  CompileAndOpen("INDEX=1500\nNie\nsichtbar\nEOF\nINDEX=1200\nLetzte\nText\nEOF\n");
  EXPECT_EQ(service.BuildMsgBox(1200).body, "Text   ");
  EXPECT_FALSE(service.ReadMsg(1500).has_value());
  for (const int number : {1201, -1, 1500, 3}) {
    recorder.SetFixedAnswer(kAnswerOk);
    EXPECT_EQ(service.ShowMsg(nullptr, number), -1) << number;
    const RecordedMessage& m = recorder.Last();
    EXPECT_FALSE(m.found);
    EXPECT_EQ(m.number, number);
    EXPECT_EQ(m.kind, 1);
    EXPECT_EQ(m.title, "Meldetext nicht gefunden");
    EXPECT_EQ(m.body, "Der angeforderte Meldetext mit der Nr. " + std::to_string(number) +
                          "   \r\n  \r\nwurde nicht gefunden!");
  }
  service.CloseMsgFile();
  EXPECT_FALSE(service.IsOpen());
  EXPECT_EQ(service.ShowMsg(nullptr, 1200), -1);
  EXPECT_FALSE(service.OpenMsgFile(dir.File("missing.ts")));
  EXPECT_EQ(service.ShowMsg(nullptr, 1200), -1);
  EXPECT_FALSE(recorder.Last().found);
}

TEST_F(MessagesTest, TwentyOneTextsAtMost) {
  std::string source = "INDEX=3\n";
  for (int i = 0; i <= 22; ++i) source += "Text " + std::to_string(i) + "\n";
  CompileAndOpen(source + "EOF\n");
  const auto record = service.ReadMsg(3);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->texts[0], "Text 0   ");
  EXPECT_EQ(record->texts[20], "Text 20   ");
  const std::string body = service.BuildMsgBox(3).body;
  EXPECT_NE(body.find("Text 20"), std::string::npos);
  EXPECT_EQ(body.find("Text 21"), std::string::npos);
  EXPECT_EQ(U16At(Bytes(), 3 * 6 + 4), 7 + 10 * 7 + 11 * 8);  // texts 0-9 and 10-20
}

TEST_F(MessagesTest, LongTextsAreCutAtOneHundredAndSkippedBeyond127) {
  const std::string t97(97, 'a'), t101(101, 'b'), t127(127, 'c'), t128(128, 'd'), t300(300, 'e');
  CompileAndOpen("INDEX=4\nTitel\n" + t97 + "\n" + t101 + "\n" + t127 + "\n" + t128 + "\n" + t300 + "\nEnde\nEOF\n");
  const auto record = service.ReadMsg(4);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->texts[1], t97 + "   ");
  EXPECT_EQ(record->texts[2], std::string(100, 'b'));
  EXPECT_EQ(record->texts[3], std::string(100, 'c'));
  // The 128 characters are stored but skipped on reading; the source line of 300 was cut to 255
  // and is skipped as well, so "Ende" moves up.
  EXPECT_EQ(record->texts[4], "Ende   ");
  EXPECT_EQ(record->texts[5], "");
  EXPECT_EQ(U16At(Bytes(), 4 * 6 + 4), 7 + 6 + 98 + 102 + 128 + 129 + 256 + 5);
}

TEST_F(MessagesTest, TextsStopAtThreeThousandBytes) {
  // 19 texts of 150 characters (151 bytes each) = 2869 bytes. Then a text of `last` characters:
  // the compiler keeps texts up to 3000 bytes, the reader stops where a text ends past byte
  // 3000 of the record area (whose texts start at byte 6).
  const auto source = [](std::size_t last) {
    std::string s = "INDEX=5\n";
    for (int i = 0; i < 19; ++i) s += std::string(150, static_cast<char>('A' + i)) + "\n";
    return s + std::string(last, 'z') + "\n" + std::string(4, 'y') + "\nEOF\n";
  };
  CompileAndOpen(source(124));
  auto record = service.ReadMsg(5);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->texts[0], std::string(100, 'z'));  // the 150-character texts are skipped
  EXPECT_EQ(record->texts[1], "");  // "yyyy" is stored but ends past byte 3000
  EXPECT_EQ(U16At(Bytes(), 5 * 6 + 4), 7 + 2869 + 125 + 5);

  CompileAndOpen(source(125));
  record = service.ReadMsg(5);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->texts[0], "");  // stored, but it ends at byte 3001 of the area

  CompileAndOpen(source(130));  // 2869 + 131 = 3000 bytes of texts: still compiled
  EXPECT_EQ(U16At(Bytes(), 5 * 6 + 4), 3007);
  CompileAndOpen(source(131));  // one more byte: the text is dropped, "yyyy" fits again
  EXPECT_EQ(U16At(Bytes(), 5 * 6 + 4), 7 + 2869 + 5);
}

TEST_F(MessagesTest, DamagedIndexLengthIsReadWithinTheRecordArea) {
  CompileAndOpen("INDEX=1\nEins\nText eins\nEOF\nINDEX=2\nZwei\n" + std::string(4000, 'x') + "\nEOF\n");
  std::string bytes = Bytes();
  bytes[1 * 6 + 4] = '\xFF';
  bytes[1 * 6 + 5] = '\xFF';
  bytes.append(4000, '\x7F');  // so that 3007 bytes can be read after message 1
  dir.Write("damaged.ts", bytes);
  ASSERT_TRUE(service.OpenMsgFile(dir.File("damaged.ts")));
  const auto record = service.ReadMsg(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->texts[1], "Text eins   ");
}

TEST_F(MessagesTest, ReadMsgKnowsOnlyNumbersUpToTwelveHundred) {
  // A hostile file whose bytes after the index look like an index entry 1201 pointing at a
  // valid record right behind it.
  std::string bytes(kMsgIndexSize, '\0');
  const std::string entry = {'\x2C', '\x1C', '\0', '\0', '\x0C', '\0'};  // offset 7212, length 12
  const std::string record = {'\x54', '\x08', '\x13', '\0', '\x02', '\0', '\x01', 'T', '\x01', 'L', '\0', '\0'};
  bytes += entry + record;
  bytes.replace(0, 6, entry);  // entry 0 points at the same record
  dir.Write("hostile.ts", bytes);
  std::FILE* f = std::fopen(dir.File("hostile.ts").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(ReadMsg(f, 0).has_value());
  EXPECT_EQ(ReadMsg(f, 0)->texts[1], "L   ");
  EXPECT_FALSE(ReadMsg(f, 1201).has_value());
  EXPECT_FALSE(ReadMsg(f, -1).has_value());
  EXPECT_FALSE(ReadMsg(f, std::numeric_limits<int>::min()).has_value());
  std::fclose(f);
  // Foreign bytes: offsets below the index or past the end, wrong marks.
  dir.Write("foreign.ts", std::string(9000, '\xFF'));
  f = std::fopen(dir.File("foreign.ts").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  for (int n = 0; n <= kMaxMsgNumber; n += 100) EXPECT_FALSE(ReadMsg(f, n).has_value()) << n;
  std::fclose(f);
  EXPECT_FALSE(ReadMsg(nullptr, 1).has_value());
}

TEST_F(MessagesTest, CompilingNeverDestroysAWorkingFile) {
  ASSERT_TRUE(Compile("INDEX=1\nAlt\nEOF\n"));
  const std::string old = Bytes();
  // Missing source: no message file produced, the old one stays, "Vorlagen.dat" is still written.
  std::filesystem::remove(dir.File("Vorlagen.dat"));
  EXPECT_FALSE(CompileMsgFile(dir.File("missing.txt"), Target(), dir.path(), kCompileDay));
  EXPECT_EQ(Bytes(), old);
  EXPECT_EQ(ReadFile(dir.File("Vorlagen.dat")), std::string("\x78\x5d\x02\x00", 4));  // 155000 LE
  // A target that cannot be written: the compile fails and leaves nothing behind.
  EXPECT_FALSE(CompileMsgFile(dir.File("TSMsg.txt"), dir.File("no/such/dir/TSMsg.ts"), dir.path(), kCompileDay));
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3u);  // source, target, Vorlagen.dat
  // A message without "EOF" is not written.
  ASSERT_TRUE(Compile("INDEX=1\nNeu\nEOF\nINDEX=2\nOhne Ende\n"));
  ASSERT_TRUE(service.OpenMsgFile(Target()));
  EXPECT_EQ(service.BuildMsgBox(1).title, "Neu   ");
  EXPECT_FALSE(service.ReadMsg(2).has_value());
}

TEST(MessageSourceAtStart, CompiledOnlyWhenPresent) {
  TempDir work;
  EXPECT_FALSE(CompileMessageSourceIfPresent(work.path(), kCompileDay));
  EXPECT_FALSE(std::filesystem::exists(work.File("Vorlagen.dat")));
  work.Write("TSMsg.txt", "INDEX=1\nT\nEOF\n");
  EXPECT_TRUE(CompileMessageSourceIfPresent(work.path(), kCompileDay));
  MessageService service;
  ASSERT_TRUE(service.OpenMsgFile(work.File("TSMsg.ts")));
  EXPECT_EQ(service.BuildMsgBox(1).title, "T   ");
  EXPECT_TRUE(std::filesystem::exists(work.File("Vorlagen.dat")));
}

TEST_F(MessagesTest, AMessageWithoutIndexLineDoesNotGiveItsLengthToThePreviousOne) {
  CompileAndOpen(
      "INDEX=5\nFuenf\nerste Zeile mit etwas mehr Text\nzweite Zeile\nEOF\n"
      "Ohne Nummer\nkurz\nEOF\n");
  const std::size_t length5 = 7 + 6 + 32 + 13;
  EXPECT_EQ(U16At(Bytes(), 5 * 6 + 4), length5);
  EXPECT_EQ(service.BuildMsgBox(5).body, "erste Zeile mit etwas mehr Text   \r\nzweite Zeile   ");
}

TEST_F(MessagesTest, SubstitutionReplacesEveryOccurrenceAndStaysBounded) {
  CompileAndOpen(
      "INDEX=1\nTitel /&1&\\\nA /&1&\\ B /&1&\\ C /&2&\\ D\n/&9&\\/&3&\\\nEOF\n");
  service.SetMsgParam(1, "x");
  service.SetMsgParam(9, "neun");
  MessageBox box = service.BuildMsgBox(1);
  EXPECT_EQ(box.title, "Titel /&1&\\   ");  // the title is used unchanged
  EXPECT_EQ(box.body, "A x B x C  D   \r\nneun   ");
  EXPECT_EQ(service.MsgParam(1), "x");  // parameters stay after showing

  const std::array<std::string, 9> selfReferring = {"/&1&\\x"};
  const std::string grown = SubstituteParams("/&1&\\", selfReferring);
  EXPECT_EQ(grown.size(), kMsgLineLimit);
  EXPECT_EQ(grown.substr(0, 5), "/&1&\\");
  const std::array<std::string, 9> empty{};
  EXPECT_EQ(SubstituteParams("/&0&\\ /&10&\\ /&1&", empty), "/&0&\\ /&10&\\ /&1&");
}

TEST_F(MessagesTest, TheBodyIsCutAtThreeThousandCharacters) {
  std::string source = "INDEX=1\nVoll\n";
  for (int i = 0; i < 20; ++i) source += "/&1&\\/&2&\\/&3&\\/&4&\\/&5&\\/&6&\\/&7&\\/&8&\\/&9&\\\n";
  CompileAndOpen(source + "EOF\n");
  for (int n = 1; n <= 9; ++n) service.SetMsgParam(n, std::string(128, static_cast<char>('0' + n)));
  const MessageBox box = service.BuildMsgBox(1);
  ASSERT_EQ(box.body.size(), kMsgBodyLimit);
  // Each line is cut at 255 characters; 11 whole lines and CR LF take 2827, the rest of the
  // 3000 comes from line 12.
  EXPECT_EQ(box.body.substr(0, 255), std::string(128, '1') + std::string(127, '2'));
  EXPECT_EQ(box.body.substr(255, 2), "\r\n");
  EXPECT_EQ(box.body.substr(11 * 257, 3000 - 11 * 257), std::string(128, '1') + std::string(45, '2'));
}

TEST(MessageParams, SetMsgParamRules) {
  MessageService service;
  service.SetMsgParam(2, "zwei");
  service.SetMsgParam(1, "eins");
  EXPECT_EQ(service.MsgParam(2), "");  // parameter 1 clears all
  service.SetMsgParam(2, "  zwei  ");
  EXPECT_EQ(service.MsgParam(2), "zwei");
  service.SetMsgParam(0, "null");
  service.SetMsgParam(10, "zehn");
  EXPECT_EQ(service.MsgParam(0), "");
  EXPECT_EQ(service.MsgParam(10), "");
  EXPECT_EQ(service.MsgParam(1), "eins");
  // Cut to 128 first, then trimmed: the blank that the cut leaves at the end goes.
  service.SetMsgParam(3, " " + std::string(126, 'a') + " bbb");
  EXPECT_EQ(service.MsgParam(3), std::string(126, 'a'));
}

TEST(MessagePresenting, WithoutPresenterTheFirstAnswerIsGiven) {
  TempDir dir;
  dir.Write("src.txt", "INDEX=26\nART=3\nFrage\nZeile\nEOF\nINDEX=2\nART=2\nInfo\nEOF\n");
  ASSERT_TRUE(CompileMsgFile(dir.File("src.txt"), dir.File("m.ts"), dir.path(), kCompileDay));
  MessageService service;
  ASSERT_TRUE(service.OpenMsgFile(dir.File("m.ts")));
  EXPECT_EQ(service.ShowMsg(nullptr, 26), kAnswerYes);
  EXPECT_EQ(service.ShowMsg(nullptr, 2), kAnswerOk);
  EXPECT_EQ(service.ShowMsg(nullptr, 3), -1);

  RecordingPresenter recorder(&service);
  service.SetPresenter(&recorder);
  int owner = 0;
  service.SetMsgParam(1, "31.12.2025");
  recorder.QueueAnswer(kAnswerNo);
  EXPECT_EQ(service.ShowMsg(&owner, 26), kAnswerNo);
  service.SetMsgParam(1, "anders");
  EXPECT_EQ(service.ShowMsg(&owner, 26), kAnswerYes);  // queue empty: the first answer
  ASSERT_EQ(recorder.Shown().size(), 2u);
  EXPECT_EQ(recorder.Shown()[0].params[0], "31.12.2025");
  EXPECT_EQ(recorder.Shown()[1].params[0], "anders");
  EXPECT_EQ(recorder.Shown()[0].owner, &owner);
  EXPECT_EQ(recorder.Numbers(), (std::vector<int>{26, 26}));
}

// The shipped texts: every number in use exists with its box kind, shows the parameters its
// caller passes and nothing else, and fits the shown width of 100 characters.
TEST(ShippedMessages, EveryNumberInUseWithItsParameters) {
  TempDir dir;
  ASSERT_TRUE(CompileMsgFile(TESSARO_SOURCE_DIR "/data/TSMsg.txt", dir.File("TSMsg.ts"), dir.path(), kCompileDay));
  MessageService service;
  ASSERT_TRUE(service.OpenMsgFile(dir.File("TSMsg.ts")));
  struct Expected {
    int number;
    std::set<int> params;
  };
  // Messages 30 and 34 get the bank code field's text as parameter 2 too, so they show only 1.
  const Expected expected[] = {
      {1, {}},     {2, {1}},     {3, {}},      {4, {}},      {5, {}},      {6, {1}},     {7, {1}},
      {8, {}},     {9, {}},      {11, {1}},    {12, {1}},    {13, {1, 2}}, {14, {1, 2, 3}},
      {15, {1, 2}}, {16, {1}},   {17, {1, 2}}, {18, {}},     {19, {}},     {20, {1}},    {21, {}},
      {22, {}},    {23, {1}},    {24, {1}},    {25, {1, 2}}, {26, {1}},    {28, {1, 2}}, {29, {1, 2}},
      {30, {1}},   {31, {1, 2}}, {32, {}},     {33, {1, 2}}, {34, {1}},    {35, {}},     {36, {1}},
      {37, {1}},   {38, {}},     {39, {1, 2, 3, 4}}, {40, {}}, {101, {}},    {102, {1}},
  };
  std::set<int> numbers;
  for (const auto& e : expected) {
    numbers.insert(e.number);
    const auto record = service.ReadMsg(e.number);
    ASSERT_TRUE(record) << e.number;
    EXPECT_NE(record->texts[0], "") << e.number;
    EXPECT_NE(record->texts[1], "") << e.number;
    if (e.number == 26) {
      EXPECT_EQ(record->kind, kBoxQuestion);
    } else {
      EXPECT_TRUE(record->kind == 1 || record->kind == 2 || record->kind == 4) << e.number;
    }
    std::set<int> shown;
    for (const auto& text : record->texts) {
      EXPECT_TRUE(text.empty() || text.substr(text.size() - 3) == "   ") << e.number << " cut: " << text;
      for (int n = 1; n <= 9; ++n)
        if (text.find(std::string("/&") + static_cast<char>('0' + n) + "&\\") != std::string::npos) shown.insert(n);
      EXPECT_EQ(text.find('\xC3'), std::string::npos) << "UTF-8 in message " << e.number;
    }
    EXPECT_EQ(shown, e.params) << e.number;
  }
  for (int n = 0; n <= kMaxMsgNumber; ++n)
    if (numbers.count(n) == 0) {
      EXPECT_FALSE(service.ReadMsg(n).has_value()) << n;
    }
  // The wait window shows lines 1 to 7 in a narrow window.
  const auto wait = service.ReadMsg(101);
  ASSERT_TRUE(wait);
  for (int line = 1; line <= 7; ++line) EXPECT_LE(wait->texts[static_cast<std::size_t>(line)].size(), 31u) << line;
}

}  // namespace
}  // namespace tessaro
