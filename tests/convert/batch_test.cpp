/*
 * Tests the parsing of batch-mode parameters and a batch run over a DK request file, using a fake
 * deriver in place of bank data. ParseBatchParams reads FILE_IN, FILE_OUT and WND keywords in any
 * letter case. It accepts an input only if the file exists and creates or empties the output at
 * once. It refuses an output that is the same file as an accepted input, and any path over 255
 * characters. RunBatch then converts the accepted input through a ConversionContext into the
 * result file and removes or writes a protocol file depending on errors.
 */
#include "convert/batch.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "convert/check_hin.hpp"
#include "convert_test_support.hpp"

namespace tessaro {
namespace {

using testing::Canned;
using testing::CrLfLines;
using testing::Exists;
using testing::FakeDeriver;
using testing::ReadFile;
using testing::TempDir;

// One request record whose bank code 12345678 in field 6 is the bank the fake deriver knows.
const std::string kRequest = "DE;a;b;c;d;12345678;1234567890\r\n";

TEST(ParseBatchParams, KeywordsInAnyCaseQuotesAndValues) {
  TempDir dir;
  const std::string in = dir.Write("Hin.TXT", kRequest);
  const std::string out = dir.File("Rueck.txt");

  // Leading blanks and surrounding double quotes are dropped before the keyword is matched.
  const BatchParams p = ParseBatchParams({"  file_in=" + in, "\"File_Out=" + out + "\"", "wNd=4711"});
  EXPECT_TRUE(p.batchMode);
  EXPECT_EQ(p.inputPath, in);  // the value keeps its letter case
  EXPECT_EQ(p.outputPath, out);
  EXPECT_EQ(p.clientWindow, 4711u);
  EXPECT_EQ(ReadFile(out), "");  // created at once

  EXPECT_EQ(ParseBatchParams({}).batchMode, false);
  // WND must be a non-negative decimal number; anything else leaves clientWindow at 0.
  EXPECT_EQ(ParseBatchParams({"WND=abc"}).clientWindow, 0u);
  EXPECT_EQ(ParseBatchParams({"WND=-5"}).clientWindow, 0u);
  // Only a keyword followed by = counts, so FILE_INX is not FILE_IN, and other arguments are
  // ignored.
  EXPECT_EQ(ParseBatchParams({"something", "FILE_INX"}).inputPath, "");
}

TEST(ParseBatchParams, MissingInputStillCreatesTheOutput) {
  TempDir dir;
  const std::string out = dir.Write("rueck.txt", "old result");
  // The output is still emptied, and "old result" is gone even though no batch runs.
  const BatchParams p = ParseBatchParams({"FILE_IN=" + dir.File("missing.txt"), "FILE_OUT=" + out});
  EXPECT_FALSE(p.batchMode);
  EXPECT_EQ(p.inputPath, "");
  EXPECT_EQ(p.outputPath, out);
  EXPECT_EQ(ReadFile(out), "");

  // an output that cannot be created is not accepted
  EXPECT_EQ(ParseBatchParams({"FILE_OUT=" + dir.File("no/such/dir.txt")}).outputPath, "");
}

// The output is compared with each accepted input as a file, not as a string. Another spelling of
// the path or a hard link to the input is refused too, and the input keeps its content.
TEST(ParseBatchParams, OutputNamingAnAcceptedInputIsNeitherCreatedNorAccepted) {
  TempDir dir;
  const std::string in = dir.Write("hin.txt", kRequest);
  const std::string link = dir.File("link.txt");
  // ::link adds a second directory entry for the same file, so only a same-file check can catch
  // it, not a comparison of paths.
  ASSERT_EQ(::link(in.c_str(), link.c_str()), 0);
  const std::vector<std::vector<std::string>> argLists = {
      {"FILE_IN=" + in, "FILE_OUT=" + in},
      {"FILE_OUT=" + in, "FILE_IN=" + in},                         // order does not matter
      {"FILE_IN=" + in, "FILE_OUT=" + dir.path() + "/./hin.txt"},  // another spelling
      {"FILE_IN=" + in, "FILE_OUT=" + link},                       // another name of the same file
      {"FILE_IN=" + in, "FILE_IN=" + dir.File("missing"), "FILE_OUT=" + in},  // any accepted input
  };
  for (const auto& args : argLists) {
    const BatchParams p = ParseBatchParams(args);
    EXPECT_FALSE(p.batchMode) << args[0] << " " << args[1];
    EXPECT_EQ(p.outputPath, "");
    // The input keeps its content, so the output is checked against the inputs before it is
    // created.
    EXPECT_EQ(ReadFile(in), kRequest);
  }
  // the last accepted value of a kind counts
  const std::string in2 = dir.Write("hin2.txt", kRequest);
  const BatchParams p = ParseBatchParams({"FILE_IN=" + in, "FILE_IN=" + in2, "FILE_OUT=" + dir.File("r.txt")});
  EXPECT_EQ(p.inputPath, in2);
  EXPECT_TRUE(p.batchMode);
}

TEST(ParseBatchParams, PathsLongerThan255CharactersAreRefused) {
  TempDir dir;
  // Nested directories give an existing file whose path is longer than 255 characters.
  std::string deep = dir.path();
  while (deep.size() < 260) deep += "/" + std::string(60, 'd');
  std::filesystem::create_directories(deep);
  const std::string longIn = deep + "/hin.txt";
  testing::TempDir scratch;
  // copy_file puts a real request file at the long path.
  std::filesystem::copy_file(scratch.Write("x", kRequest), longIn);
  ASSERT_GT(longIn.size(), 255u);
  const std::string longOut = deep + "/rueck.txt";

  const BatchParams p = ParseBatchParams({"FILE_IN=" + longIn, "FILE_OUT=" + longOut});
  EXPECT_EQ(p.inputPath, "");
  EXPECT_EQ(p.outputPath, "");
  // A refused long output path is not created.
  EXPECT_FALSE(Exists(longOut));
}

// The fake deriver answers bank 12345678 with code 0, a BIC and an IBAN. Members are built in
// declaration order, so deriver already exists when ctx is built from it.
class RunBatchTest : public ::testing::Test {
 protected:
  RunBatchTest() : ctx(deriver) { deriver.byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"}; }
  // Writes the request as hin.txt and returns parameters naming it and rueck.txt in the same
  // directory.
  BatchParams Params(const std::string& request) {
    return ParseBatchParams({"FILE_IN=" + dir.Write("hin.txt", request), "FILE_OUT=" + dir.File("rueck.txt")});
  }
  FakeDeriver deriver;
  ConversionContext ctx;
  TempDir dir;
};

TEST_F(RunBatchTest, GoodRequestFileIsConvertedAndAStaleProtocolRemoved) {
  // A protocol left by an earlier run sits in the same directory and must be gone after a run
  // without errors.
  dir.Write(kProtocolFileName, "protocol of an earlier run");
  ctx.schnitt.separator = ',';  // batch mode uses its own Schnitt, whatever the context held
  const RunOutcome o = RunBatch(ctx, Params(kRequest + kRequest));
  EXPECT_TRUE(o.result());
  EXPECT_EQ(o.records, 2u);
  // The seven request fields come back with the text fields quoted. After them come an empty
  // field, the BIC, the IBAN, another empty field and the result code, with Canned code 0 written
  // as 00. Each record ends in CRLF.
  const std::string line =
      "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1234567890;;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00";
  EXPECT_EQ(ReadFile(dir.File("rueck.txt")), line + "\r\n" + line + "\r\n");
  EXPECT_FALSE(Exists(dir.File(kProtocolFileName)));
}

TEST_F(RunBatchTest, ErrorInALaterLineStillConvertsAndLeavesAProtocol) {
  // The second record has bank code 0. The run still succeeds and writes both records, and the
  // protocol points at the error with "(Zeile 2)".
  const RunOutcome o = RunBatch(ctx, Params(kRequest + "DE;a;b;c;d;0;1\r\n"));
  EXPECT_TRUE(o.result());
  EXPECT_EQ(CrLfLines(ReadFile(dir.File("rueck.txt"))).size(), 2u);
  EXPECT_NE(ReadFile(dir.File(kProtocolFileName)).find("(Zeile 2)"), std::string::npos);
}

TEST_F(RunBatchTest, UnknownVariantConvertsNothing) {
  // A file starting with "XX" is not taken as a request file. RunBatch stops with kNotRequestFile
  // before the deriver is called, the result file stays empty and a protocol is written.
  const RunOutcome o = RunBatch(ctx, Params("XX;not a request\r\n"));
  EXPECT_EQ(o.error, RunError::kNotRequestFile);
  EXPECT_FALSE(o.result());
  EXPECT_EQ(ReadFile(dir.File("rueck.txt")), "");
  EXPECT_TRUE(Exists(dir.File(kProtocolFileName)));
  EXPECT_TRUE(deriver.calls.empty());
}

}  // namespace
}  // namespace tessaro
