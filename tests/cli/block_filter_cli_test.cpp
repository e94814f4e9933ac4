// convert-dk as a filter that a cluster tool runs once per block of a large file: GNU parallel
// cuts the input at line ends into blocks, runs one tessaro-cli per block and joins the outputs
// in order. The joined output must be the bytes of one run over the whole file.
#include <gtest/gtest.h>

#include <string>

#include "testing/examples.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::kExample;
using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

constexpr std::size_t kBlockBytes = 256 * 1024;

bool HaveParallel() { return RunProcess("/bin/sh", {"-c", "command -v parallel"}).exitCode == 0; }

// One run over the whole file, and the same file through GNU parallel in blocks.
struct Runs {
  std::string whole;
  std::string blocks;
};

Runs ConvertWholeAndInBlocks(const TempDir& d, const std::string& input, const std::string& options) {
  WriteFile(d / "hin.csv", input);
  const std::string cli = std::string(TESSARO_CLI) + " convert-dk - - --data " TESSARO_SAMPLE_DATA " " + options;
  const auto one = RunProcess("/bin/sh", {"-c", cli + " < hin.csv > whole.csv"}, "", {}, d.path());
  EXPECT_EQ(one.exitCode, 0) << one.err;
  const auto parallel =
      RunProcess("/bin/sh",
                 {"-c", "parallel --pipe --keep-order --block " + std::to_string(kBlockBytes) + " " + cli +
                            " < hin.csv > blocks.csv"},
                 "", {}, d.path());
  EXPECT_EQ(parallel.exitCode, 0) << parallel.err;
  return {ReadFile(d / "whole.csv"), ReadFile(d / "blocks.csv")};
}

TEST(BlockFilterCli, BlocksThroughGnuParallelGiveTheBytesOfOneRun) {
  if (!HaveParallel()) GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
  TempDir d;
  // Some 200,000 request lines in Windows-1252 (umlauts), with blank lines between them.
  const std::string example = ReadFile(kExample);
  std::string input;
  for (int i = 0; input.size() < 56 * kBlockBytes; ++i) input += example + (i % 11 == 0 ? "\r\n  \r\n" : "");
  const Runs runs = ConvertWholeAndInBlocks(d, input, "");
  EXPECT_GT(runs.whole.size(), input.size());
  EXPECT_TRUE(runs.blocks == runs.whole) << "blocks: " << runs.blocks.size() << " bytes, one run: " << runs.whole.size();
}

TEST(BlockFilterCli, Utf8FileWithRareUmlautsNeedsItsEncodingGiven) {
  if (!HaveParallel()) GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
  TempDir d;
  // UTF-8 with its byte order mark: only the first block sees the mark, and an umlaut comes
  // every 200 KiB or so, so that most blocks begin with more than 64 KiB of plain ASCII and
  // would, left to themselves, be read as Windows-1252.
  const std::string plain = "\"DE\";\"00003\";\"Stadtwerke Musterstadt\";\"Kunde\";\"0003\";37040044;9091828\r\n";
  const std::string umlaut = "\"DE\";\"00001\";\"M\xC3\xBCller \xC5\x81\xC3\xB3" "d\xC5\xBA\";\"Lieferant\";\"0001\";20050550;1234567897\r\n";
  std::string input = "\xEF\xBB\xBF";
  for (int i = 0; input.size() < 16 * kBlockBytes; ++i) input += i % 2600 == 0 ? umlaut : plain;
  const Runs runs = ConvertWholeAndInBlocks(d, input, "--format csv --encoding utf8");
  EXPECT_EQ(runs.whole.rfind("\xEF\xBB\xBF\"DE\";\"00001\";\"M\xC3\xBCller \xC5\x81", 0), 0u);
  EXPECT_TRUE(runs.blocks == runs.whole) << "blocks: " << runs.blocks.size() << " bytes, one run: " << runs.whole.size();
}

}  // namespace
}  // namespace tessaro
