// Output that cannot be written is a failure of the command, never a silent success.
#include <gtest/gtest.h>

#include <algorithm>

#include "testing/examples.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::RunProcessAfter;
using testing::TempDir;

// Counts newline characters, so a message without a final newline counts as zero lines.
std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Writes to /dev/full fail with ENOSPC, so every command here meets a write error and must report
// it with exit 1 and exactly one stderr line.
TEST(CliWriteErrors, AFullStandardOutputOrOutputFileExitsWithOneAndOneLine) {
  TempDir d;
  const std::string in = d.Write("in.csv", "10070000;0123456600\r\n");
  const std::vector<std::vector<std::string>> toStdout = {
      {"derive", "10070000", "0123456600"},
      {"derive", "-"},
      {"bank", "10070000"},
      {"check-iban", "DE87123456781234567890"},
      {"check-ci", "DE09ZZZ00000000001"},
      {"countries"},
      {"convert-dk", testing::kExample, "-"},
  };
  for (std::vector<std::string> args : toStdout) {
    args.insert(args.end(), {"--data", TESSARO_SAMPLE_DATA});
    // Keeps only "check-ci" and its argument, dropping the --data pair just added.
    if (args[0] == "check-ci") args.resize(2);  // takes no data directory
    // The shell runs exec >/dev/full before the command, so the command's standard output is
    // /dev/full; the given stdin feeds "derive -".
    const auto r = RunProcessAfter("exec >/dev/full", TESSARO_CLI, args, "10070000 0123456600\n");
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_EQ(LineCount(r.err), 1u) << args[0] << ": " << r.err;
  }

  const std::vector<std::vector<std::string>> toFile = {
      {"convert-dk", testing::kExample, "/dev/full"},
      {"convert-free", "csv", in, "/dev/full", "--sep", ";", "--qual", "none", "--bank", "1", "--account", "2",
       "--bic", "3", "--iban", "4", "--code", "5", "--fields", "5"},
  };
  for (std::vector<std::string> args : toFile) {
    args.insert(args.end(), {"--data", TESSARO_SAMPLE_DATA});
    // ":" does nothing, so stdout stays readable and the "result":false report can be seen.
    const auto r = RunProcessAfter(":", TESSARO_CLI, args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    // The command still reports on stdout that the file write failed.
    EXPECT_NE(r.out.find("\"result\":false"), std::string::npos) << args[0] << ": " << r.out;
    EXPECT_EQ(LineCount(r.err), 1u) << args[0] << ": " << r.err;
  }
}

}  // namespace
}  // namespace tessaro
