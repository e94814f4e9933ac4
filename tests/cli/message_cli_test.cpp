// tessaro-cli message and tessaro-mkdata messages on the message file the build compiles.
#include <gtest/gtest.h>

#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;

// The sample data directory; its TSMsg.ts is also passed directly with --file below.
const std::string kSampleData = TESSARO_SAMPLE_DATA;

// The arguments after the message number fill the text's placeholders. The output is one JSON line
// with kind, default answer, title, body and possible answers, encoded in UTF-8.
TEST(CliMessage, ShowsTheBoxWithItsParametersInUtf8) {
  const auto r = RunProcess(TESSARO_CLI, {"message", "28", "01.06.2025", "31.08.2025", "--data", kSampleData});
  EXPECT_EQ(r.exitCode, 0);
  // The expected title and body keep their trailing blanks and their CRLF breaks (escaped as \r\n
  // in the JSON), so any trimming or newline change fails the comparison.
  EXPECT_EQ(r.out,
            "{\"number\":28,\"found\":true,\"kind\":2,\"default\":1,\"title\":\"G\xC3\xBCltigkeit des BLZ-Bestandes   \","
            "\"body\":\"Der BLZ-Bestand dieses Programms ist   \\r\\ng\xC3\xBCltig ab: 01.06.2025   \\r\\n"
            "g\xC3\xBCltig bis: 31.08.2025   \\r\\n    \\r\\nDie Deutsche Bundesbank gibt die Bankleitzahlen viermal im "
            "Jahr neu heraus.   \\r\\nNach Ablauf verwenden Sie bitte eine aktuelle Programmversion.   \","
            "\"answers\":[1]}\n");
  // The question, with a parameter outside ASCII.
  const auto q = RunProcess(TESSARO_CLI, {"message", "26", "M\xC3\xA4rz", "--file", kSampleData + "/TSMsg.ts"});
  EXPECT_EQ(q.exitCode, 0);
  EXPECT_NE(q.out.find("\"number\":26,\"found\":true,\"kind\":3,\"default\":1,"), std::string::npos) << q.out;
  EXPECT_NE(q.out.find("(g\xC3\xBCltig bis: M\xC3\xA4rz)"), std::string::npos) << q.out;
  EXPECT_NE(q.out.find("\"answers\":[6,7]}"), std::string::npos) << q.out;
}

// An unknown number, a negative number and an unreadable message file all produce the same
// not-found box rather than an error. Only a non-numeric number and a run with too many parameters
// are usage errors (exit 2).
TEST(CliMessage, MissingMessagesAndFilesGiveTheNotFoundBox) {
  const std::string notFound =
      "{\"number\":%,\"found\":false,\"kind\":1,\"default\":1,\"title\":\"Meldetext nicht gefunden\","
      "\"body\":\"Der angeforderte Meldetext mit der Nr. %   \\r\\n  \\r\\nwurde nicht gefunden!\",\"answers\":[1]}\n";
  const auto expect = [&](const std::string& number) {
    std::string s = notFound;
    // Replaces every % in the template with the number. The search restarts at the front each
    // time, which ends because the numbers used here contain no %.
    for (std::size_t at = s.find('%'); at != std::string::npos; at = s.find('%')) s.replace(at, 1, number);
    return s;
  };
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"message", "1201", "--data", kSampleData}).out, expect("1201"));
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"message", "-1", "--data", kSampleData}).out, expect("-1"));
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"message", "26", "--file", "/nonexistent/TSMsg.ts"}).out, expect("26"));
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"message", "zwei"}).exitCode, 2);
  // Ten parameters after the number is a usage error.
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"message", "1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}).exitCode, 2);
}

// mkdata messages runs with the temporary directory as its working directory, because it also
// writes Vorlagen.dat there.
TEST(MkdataMessages, ExitCodesAndTheOldFileKept) {
  TempDir dir;
  dir.Write("src.txt", "INDEX=3\nTitel\nText\nEOF\n");
  auto r = RunProcess(TESSARO_MKDATA, {"messages", dir.File("src.txt"), dir.File("out.ts")}, "", {}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  const std::string compiled = ReadFile(dir.File("out.ts"));
  EXPECT_EQ(compiled.size(), 7206u + 7 + 6 + 5);
  EXPECT_EQ(ReadFile(dir.File("Vorlagen.dat")).size(), 4u);  // in the working directory
  // A missing source gives exit 1 and leaves the earlier out.ts unchanged byte for byte.
  r = RunProcess(TESSARO_MKDATA, {"messages", dir.File("missing.txt"), dir.File("out.ts")}, "", {}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadFile(dir.File("out.ts")), compiled);
  // Leaving out the output path is a usage error.
  EXPECT_EQ(RunProcess(TESSARO_MKDATA, {"messages", dir.File("src.txt")}).exitCode, 2);
}

}  // namespace
}  // namespace tessaro
