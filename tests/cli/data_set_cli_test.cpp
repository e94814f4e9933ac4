// tessaro-cli never answers from missing data: every command that needs the data set exits 1
// with one line on standard error naming what is missing or damaged, and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "mkdata.hpp"
#include "testing/examples.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::kExample;
using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

// Copies the four files of the sample data set into a fresh directory, creating the directory
// first. copy_file without options fails when a target already exists, so each case needs a
// directory of its own.
void CopySample(const std::string& to) {
  std::filesystem::create_directories(to);
  for (const char* name : {"BLZ.DAT", "BLZ.IDX", "Sepa_Mini.dat", "Sepa_Mini.idx"})
    std::filesystem::copy_file(std::string(TESSARO_SAMPLE_DATA) + "/" + name, to + "/" + name);
}

// Runs every command in commands against every broken data set in dataCases. Each pair must exit
// 1, print exactly one error line and write nothing to standard output.
TEST(DataSetCli, CommandsThatNeedTheDataSetExitOneAndSayWhatIsWrong) {
  TempDir work;
  // Another data set (the sample without its Austrian entries), for an index that does not
  // belong to the sample's data file.
  mkdata::BuildOptions o;
  // Only blzPath is set, so work/other gets its own BLZ.DAT, and its BLZ.IDX is the foreign index
  // used by the case below.
  o.blzPath = std::string(TESSARO_SOURCE_DIR) + "/data/sample/blz_2025_06_09.txt";
  o.outDir = work / "other";
  mkdata::BuildReport report;
  // ASSERT stops the test here because the foreign-index case copies work/other/BLZ.IDX.
  ASSERT_TRUE(mkdata::Build(o, report)) << report.error;

  // One way the data set can be broken: the directory passed as --data, a step that breaks a fresh
  // copy of the sample (null when the directory is left absent), and the reason the error message
  // must end with.
  struct DataCase {
    std::string dir;
    std::function<void(const std::string&)> damage;
    std::string problem;
  };
  // The /nonexistent case has no damage step, so nothing is created for it; each of the other
  // cases starts from a full copy and breaks exactly one file.
  const std::vector<DataCase> dataCases = {
      {"/nonexistent", nullptr, "the directory does not exist"},
      {work / "no-sepa", [](const std::string& d) { std::filesystem::remove(d + "/Sepa_Mini.dat"); },
       "Sepa_Mini.dat is missing"},
      {work / "foreign-index",
       [&](const std::string& d) {
         // overwrite_existing is needed because CopySample already put the sample's own BLZ.IDX
         // there.
         std::filesystem::copy_file(work / "other/BLZ.IDX", d + "/BLZ.IDX", std::filesystem::copy_options::overwrite_existing);
       },
       "BLZ.IDX is the index of another data file"},
      {work / "bad-checksum",
       [](const std::string& d) {
         std::string bytes = ReadFile(d + "/Sepa_Mini.idx");
         // Flipping the lowest bit of the last byte keeps the file length unchanged, so only the
         // checksum can reveal the damage.
         bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x01);
         WriteFile(d + "/Sepa_Mini.idx", bytes);
       },
       "Sepa_Mini.idx is damaged or truncated (bad checksum)"},
  };
  // A thousand requests for "derive -". Because out must stay empty, not even the first of them
  // may be answered.
  std::string thousandLines;
  for (int i = 0; i < 1000; ++i) thousandLines += "10070000 0123456600\n";
  // Input for convert-free: one line with semicolon-separated fields and a CRLF ending, with the
  // bank code in field 1 and the account in field 2, as the --bank and --account options below
  // say.
  WriteFile(work / "free.csv", "10070000;0123456600\r\n");

  // One CLI invocation: the command name expected in the error prefix, its arguments without
  // --data, its standard input, and an output file that must stay absent (empty when the command
  // writes only to stdout).
  struct Command {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string output;  // a file the command must not create
  };
  // derive is run three ways, with one account, reading requests from "-", and with --home at and
  // a short bank code, so that every one of these input paths meets the same data check.
  const std::vector<Command> commands = {
      {"derive", {"derive", "10070000", "0123456600"}, "", ""},
      {"derive", {"derive", "-"}, thousandLines, ""},
      {"derive", {"derive", "12000", "12345678901", "--home", "at"}, "", ""},
      {"bank", {"bank", "10070000"}, "", ""},
      {"countries", {"countries"}, "", ""},
      {"convert-dk", {"convert-dk", kExample, work / "dk.csv"}, "", work / "dk.csv"},
      {"convert-free",
       {"convert-free", "csv", work / "free.csv", work / "free-out.csv", "--sep", ";", "--qual", "none", "--bank", "1",
        "--account", "2", "--bic", "3", "--iban", "4", "--code", "5", "--fields", "2"},
       "",
       work / "free-out.csv"},
  };
  for (const DataCase& d : dataCases) {
    // Only cases with a damage step get a copy of the sample; the absent directory is never
    // created.
    if (d.damage) {
      CopySample(d.dir);
      d.damage(d.dir);
    }
    for (const Command& c : commands) {
      std::vector<std::string> args = c.args;
      // --data is appended after the command's own options.
      args.push_back("--data");
      args.push_back(d.dir);
      const auto r = RunProcess(TESSARO_CLI, args, c.input);
      // The trace shows the command, its last argument and the damage. The last argument is what
      // tells the three derive runs apart.
      SCOPED_TRACE(c.name + " ... " + c.args.back() + " with " + d.problem);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.out, "");
      // d.dir is quoted exactly as passed, for example "tessaro-cli bank: the bank data in
      // '/nonexistent' is unavailable: the directory does not exist".
      EXPECT_EQ(r.err, "tessaro-cli " + c.name + ": the bank data in '" + d.dir + "' is unavailable: " + d.problem + "\n");
      if (!c.output.empty()) {
        // convert-dk and convert-free must not leave even an empty output file behind when the
        // data set is unusable.
        EXPECT_FALSE(std::filesystem::exists(c.output));
      }
    }
  }
}

}  // namespace
}  // namespace tessaro
