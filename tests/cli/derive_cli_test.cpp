/*
 * Runs tessaro-cli derive on the sample data as a child process and checks its JSON output by
 * substring. The cases are an unknown bank with --explain, giving status flags and a trace; a
 * known German bank derived to an IBAN and BIC; a batch read from standard input with one output
 * line per input line; and wrong arguments, which exit 2.
 */
#include <gtest/gtest.h>

#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::RunProcess;

TEST(DeriveCli, ExplainsAnUnknownBankAndDerivesAKnownOne) {
  auto r = RunProcess(TESSARO_CLI, {"derive", "12345678", "1234567890", "--data", TESSARO_SAMPLE_DATA, "--explain"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The status value and its two flag names are checked together, so the hex number and the names
  // must stay in step.
  EXPECT_NE(r.out.find("\"status\":\"0x28\",\"status_names\":[\"BankUnknown\",\"BicMissing\"]"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"result_code\":\"23\""), std::string::npos);
  EXPECT_NE(r.out.find("\"trace\":[\"edition 2025-06-09 of the bank data\",\"entered bank code"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not found"), std::string::npos);

  // Method 00 on 1234567897: cross sums 9+8+5+6+1+4+6+2+2 = 43, check digit 7.
  r = RunProcess(TESSARO_CLI, {"derive", "20050550", "1234567897", "--data", TESSARO_SAMPLE_DATA});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"iban\":\"DE39200505501234567897\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"bic\":\"HASPDEHHXXX\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"result_code\":\"00\""), std::string::npos) << r.out;

  // The blank second input line still gets an output line (an error object), so output lines match
  // input lines one to one. The five-digit bank code on the third line gives an AT IBAN without
  // any --home option.
  r = RunProcess(TESSARO_CLI, {"derive", "-", "--data", TESSARO_SAMPLE_DATA},
                 "10070000 0\n\n12345 12345678901\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.lines();
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_NE(lines[0].find("\"result_code\":\"11\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"error\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"iban\":\"AT151234512345678901\""), std::string::npos) << lines[2];
  // Without --explain the answer carries no trace.
  EXPECT_EQ(lines[2].find("\"trace\""), std::string::npos);
}

TEST(DeriveCli, UsageErrors) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"derive"},
                                               {"derive", "1", "2", "3"},
                                               {"derive", "10070000", "1", "--home", "ch"}}) {
    const auto r = RunProcess(TESSARO_CLI, args);
    // Exit code 2 marks a usage error here: a missing account, a third positional argument, or a
    // --home value the command does not take.
    EXPECT_EQ(r.exitCode, 2);
  }
}

}  // namespace
}  // namespace tessaro
