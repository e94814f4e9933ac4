/*
 * Checks the convert-dk and convert-free subcommands of tessaro-cli from the outside: every run
 * goes through Cli, which adds the sample data directory to the arguments. Each test writes its
 * input into a TempDir and compares three things: the one-line JSON summary on standard output,
 * the converted file byte for byte (or by size and last line) and the exit code. Exit code 1 marks
 * a failed run and 2 a usage error. The tests also require the same bytes whatever the thread
 * count, and the same bytes when the conversion runs as a standard input to standard output
 * filter.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/examples.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::kExample;
using testing::kExpectedResult;
using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

// This is the warnings object with all three counts at zero and empty line lists, pasted into the
// expected summaries of runs on clean input.
const std::string kNoWarnings =
    "\"warnings\":{\"scientific_notation\":{\"count\":0,\"lines\":[]},\"decimal_tail\":{\"count\":0,\"lines\":[]},"
    "\"account_too_long\":{\"count\":0,\"lines\":[]}}";

// The arguments are taken by value, so appending --data after the command's own options leaves the
// caller's vector untouched.
testing::ProcessResult Cli(std::vector<std::string> args, const std::string& input = "") {
  args.push_back("--data");
  args.push_back(TESSARO_SAMPLE_DATA);
  return RunProcess(TESSARO_CLI, args, input);
}

TEST(ConvertDkCli, SameBytesAsBatchModeOnOneOrTwoThreadsAndAsAFilter) {
  TempDir d;
  auto r = Cli({"convert-dk", kExample, d / "one.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A record_count of 9 matches the nine request lines of the example; the edition comes from the
  // sample data set.
  EXPECT_EQ(r.out, "{\"result\":true,\"record_count\":9,\"format\":\"csv\",\"edition\":\"2025-06-09\"," + kNoWarnings + "}\n");
  EXPECT_EQ(ReadFile(d / "one.csv"), kExpectedResult);

  // A larger file: the example many times over, blank lines in between.
  std::string big;
  const std::string example = ReadFile(kExample);
  // Copies 0, 7, 14 and so on are followed by CR LF, a line holding one space and another CR LF.
  // The size check below shows that such blank lines add no output.
  for (int i = 0; i < 3000; ++i) big += example + (i % 7 == 0 ? "\r\n \r\n" : "");
  WriteFile(d / "big.csv", big);
  ASSERT_EQ(Cli({"convert-dk", d / "big.csv", d / "big1.csv", "--threads", "1"}).exitCode, 0);
  ASSERT_EQ(Cli({"convert-dk", d / "big.csv", d / "big2.csv", "--threads", "2"}).exitCode, 0);
  const std::string one = ReadFile(d / "big1.csv");
  // 3000 copies of the expected result: a blank line produces no output line.
  EXPECT_EQ(one.size(), std::string(kExpectedResult).size() * 3000);
  // Two threads must give exactly the bytes of one thread.
  EXPECT_EQ(ReadFile(d / "big2.csv"), one);

  // With "-" for input and output, the converted lines go to standard output with no JSON summary,
  // since r.out equals just the expected result.
  r = Cli({"convert-dk", "-", "-", "--threads", "2"}, example);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kExpectedResult);
}

TEST(ConvertDkCli, FixedLengthIsDetected) {
  TempDir d;
  // Fields 1 to 7 of a fixed-length request line: 70 characters.
  const std::string line = "DE00001Kunde                         Konto      0001200505501234567897";
  // This is the length by which the input is taken as fixed-length without a --format option.
  ASSERT_EQ(line.size(), 70u);
  WriteFile(d / "hin.txt", line + "\r\n");
  const auto r = Cli({"convert-dk", d / "hin.txt", d / "out.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"format\":\"sdf\""), std::string::npos);
  // Length is 70 + 20 + 11 + 22 + 20 + 2 = 145 characters: the line, 20 blanks, the BIC, the IBAN
  // DE39 followed by bank code and account, another 20 blanks, and the code 00.
  const std::string expected = line + std::string(20, ' ') + "HASPDEHHXXX" + "DE39" + "20050550" + "1234567897" +
                               std::string(20, ' ') + "00\r\n";
  EXPECT_EQ(ReadFile(d / "out.txt"), expected);
}

TEST(ConvertDkCli, ErrorsExitWithOneAndSaySo) {
  TempDir d;
  WriteFile(d / "in.csv", ReadFile(kExample));
  struct Case {
    std::vector<std::string> args;
  };
  // The four cases are a directory as input, an output inside a missing directory, an output that
  // is the input itself, and a missing input file.
  for (const auto& args : {std::vector<std::string>{"convert-dk", d.path(), d / "out.csv"},
                           std::vector<std::string>{"convert-dk", d / "in.csv", d / "no/such/dir/out.csv"},
                           std::vector<std::string>{"convert-dk", d / "in.csv", d / "in.csv"},
                           std::vector<std::string>{"convert-dk", d / "missing.csv", d / "out.csv"}}) {
    const auto r = Cli(args);
    EXPECT_EQ(r.exitCode, 1) << args[1];
    EXPECT_NE(r.err.find("tessaro-cli convert-dk:"), std::string::npos) << r.err;
  }
  // Naming the input as the output must not touch it.
  EXPECT_EQ(ReadFile(d / "in.csv"), ReadFile(kExample));
  WriteFile(d / "notdk.csv", "hello;world\r\n");
  // A file that is in neither the delimited nor the fixed-length request layout fails with 1, not
  // 2.
  EXPECT_EQ(Cli({"convert-dk", d / "notdk.csv", d / "out.csv"}).exitCode, 1);
  // A missing output argument and an unknown format are usage errors.
  EXPECT_EQ(Cli({"convert-dk", d / "in.csv"}).exitCode, 2);
  EXPECT_EQ(Cli({"convert-dk", d / "in.csv", d / "o.csv", "--format", "xml"}).exitCode, 2);
}

TEST(ConvertDkCli, AGivenFormatConvertsInputsLargerThanTheDetectionBuffer) {
  // Long request lines make a file beyond 16 MiB with few lines to convert.
  const std::string pad(8000, ' ');
  const std::string csv = "\"DE\";\"00001\";\"Kunde" + pad + "\";\"Ref\";\"0001\";20050550;1234567897";
  // The overlong name field comes back cut to 80 characters: "Kunde" and 75 blanks.
  const std::string csvResult = "\"DE\";\"00001\";\"Kunde" + std::string(75, ' ') +
                                "\";\"Ref\";\"0001\";20050550;1234567897;;\"HASPDEHHXXX\";\"DE39200505501234567897\";;00";
  const std::string sdf = "DE00001Kunde                         Konto      0001200505501234567897";
  // The padding after field 7 of the fixed-length line is not carried into the result.
  const std::string sdfResult = sdf + std::string(20, ' ') + "HASPDEHHXXX" + "DE39200505501234567897" +
                                std::string(20, ' ') + "00";
  struct Case {
    const char* format;
    std::string line;
    std::string result;
  };
  for (const Case& c : {Case{"csv", csv, csvResult}, Case{"sdf", sdf + pad, sdfResult}}) {
    TempDir d;
    // 17 MiB divided by the line size, plus one, pushes the file past the 16 MiB detection buffer.
    // The CSV line is 8054 characters: 17825792 / 8054 = 2213, so the test writes 2214 lines.
    const std::size_t lines = (std::size_t{17} << 20) / c.line.size() + 1;
    std::string request;
    for (std::size_t i = 0; i < lines; ++i) request += c.line + "\r\n";
    WriteFile(d / "big.txt", request);
    for (const char* threads : {"1", "2"}) {
      const auto r = Cli({"convert-dk", d / "big.txt", d / "out.txt", "--format", c.format, "--threads", threads});
      EXPECT_EQ(r.exitCode, 0) << c.format << ": " << r.err;
      EXPECT_EQ(r.out, "{\"result\":true,\"record_count\":" + std::to_string(lines) + ",\"format\":\"" + c.format +
                           "\",\"edition\":\"2025-06-09\"," + kNoWarnings + "}\n");
      const std::string out = ReadFile(d / "out.txt");
      const std::string one = c.result + "\r\n";
      EXPECT_EQ(out.size(), one.size() * lines) << c.format;
      // Only the total size and the last line are compared, which is enough to show that the lines
      // past the detection buffer were converted too.
      EXPECT_EQ(out.substr(out.size() - one.size()), one) << c.format;
    }
  }
}

TEST(ConvertCli, AFailedRunNeverReportsSuccessAndLeavesNoOutput) {
  // Reading this file fails at once (its first page is never mapped).
  const std::string unreadable = "/proc/self/mem";
  TempDir d;
  auto r = Cli({"convert-dk", unreadable, d / "out.csv", "--format", "csv"});
  EXPECT_EQ(r.exitCode, 1);
  // Even a failed run prints its summary, with result false and zero records.
  EXPECT_EQ(r.out, "{\"result\":false,\"record_count\":0,\"format\":\"csv\",\"edition\":\"2025-06-09\"," + kNoWarnings + "}\n");
  EXPECT_NE(r.err.find("read error"), std::string::npos) << r.err;
  // The output file must not exist at all, so a failed run leaves no partial output behind.
  EXPECT_FALSE(std::filesystem::exists(d / "out.csv"));

  r = Cli({"convert-free", "csv", unreadable, d / "free.csv", "--sep", ";", "--qual", "none", "--bank", "1",
           "--account", "2", "--bic", "3", "--iban", "4", "--code", "5", "--fields", "5"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "{\"result\":false,\"record_count\":0,\"edition\":\"2025-06-09\"," + kNoWarnings + "}\n");
  EXPECT_FALSE(std::filesystem::exists(d / "free.csv"));
}

TEST(ConvertFreeCli, DelimitedWithAndWithoutDelimiter) {
  TempDir d;
  // The first line has three fields and the second has only two.
  WriteFile(d / "in.csv", "10070000;0123456600;x\r\n20050550;1234567890\r\n");
  auto r = Cli({"convert-free", "csv", d / "in.csv", d / "out.csv", "--sep", ";", "--qual", "none", "--bank", "1",
                "--account", "2", "--bic", "4", "--iban", "5", "--code", "6", "--fields", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "{\"result\":true,\"record_count\":2,\"edition\":\"2025-06-09\"," + kNoWarnings + "}\n");
  EXPECT_EQ(ReadFile(d / "out.csv"),
            "10070000;0123456600;x;DEUTDEBBXXX;DE27100700000123456600;00\r\n"
            "20050550;1234567890;;;;11\r\n");

  // A column number of 0 leaves that result out. The IBAN goes to column 3, replacing the x, and
  // the quote qualifier wraps every field, even empty ones.
  r = Cli({"convert-free", "csv", d / "in.csv", d / "out2.csv", "--sep", ";", "--qual", "\"", "--bank", "1",
           "--account", "2", "--bic", "0", "--iban", "3", "--code", "0", "--fields", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(d / "out2.csv"),
            "\"10070000\";\"0123456600\";\"DE27100700000123456600\"\r\n"
            "\"20050550\";\"1234567890\";\"\"\r\n");
}

TEST(ConvertFreeCli, FixedPositionsWithTheDefaults) {
  TempDir d;
  const std::string line = "200505501234567897" + std::string(22, ' ');  // 40 characters
  WriteFile(d / "in.txt", line + "\r\n");
  const auto r = Cli({"convert-free", "sdf", d / "in.txt", d / "out.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With the defaults, the 40-character line is padded to 82. The BIC goes at offset 20 (11
  // characters), the IBAN at 40 (22 characters plus 13 blanks in a 35-wide field) and the code at
  // 80.
  std::string expected = line + std::string(42, ' ');  // padded to 82 characters
  expected.replace(20, 11, "HASPDEHHXXX");
  expected.replace(40, 35, "DE39200505501234567897" + std::string(13, ' '));
  expected.replace(80, 2, "00");
  EXPECT_EQ(ReadFile(d / "out.txt"), expected + "\r\n");
}

TEST(ConvertFreeCli, RefusalsAndUsageErrors) {
  TempDir d;
  WriteFile(d / "in.csv", "10070000;0123456600\r\n");
  const std::vector<std::string> csvArgs = {"--sep", ";", "--qual", "none", "--bank", "1", "--account", "2",
                                            "--bic", "3", "--iban", "4", "--code", "5", "--fields", "2"};
  std::vector<std::string> same = {"convert-free", "csv", d / "in.csv", d / "in.csv"};
  same.insert(same.end(), csvArgs.begin(), csvArgs.end());
  auto r = Cli(same);
  EXPECT_EQ(r.exitCode, 1);
  // Refusing to write over its input leaves in.csv byte for byte as it was.
  EXPECT_EQ(ReadFile(d / "in.csv"), "10070000;0123456600\r\n");

  std::vector<std::string> noSep = {"convert-free", "csv", d / "in.csv", d / "o.csv", "--sep", "none"};
  // Skipping the first two options leaves "--sep none" as the only separator given.
  noSep.insert(noSep.end(), csvArgs.begin() + 2, csvArgs.end());
  // A CSV file without a separator, a CSV file without the column options, an sdf run given --bank
  // 1 and an unknown kind "xml" all exit with 2.
  EXPECT_EQ(Cli(noSep).exitCode, 2);
  EXPECT_EQ(Cli({"convert-free", "csv", d / "in.csv", d / "o.csv", "--sep", ";"}).exitCode, 2);
  EXPECT_EQ(Cli({"convert-free", "sdf", d / "in.csv", d / "o.csv", "--bank", "1"}).exitCode, 2);
  EXPECT_EQ(Cli({"convert-free", "xml", d / "in.csv", d / "o.csv"}).exitCode, 2);
}

TEST(ConvertCli, HeaderRowAndSpreadsheetWarnings) {
  TempDir d;
  const std::string example = ReadFile(kExample);
  const std::string header = "Land;Feld2;Feld3;Feld4;Feld5;BLZ;Konto";
  std::string damaged = header + "\r\n" + example;
  // "1,23457E+07" is a bank code as a spreadsheet shows it in scientific notation; the last line
  // has an 11-digit account.
  for (int i = 0; i < 6; ++i) damaged += "DE;a;b;c;d;1,23457E+07;1234567890\r\n";
  damaged += "DE;a;b;c;d;10070000;12345678901\r\n";
  WriteFile(d / "in.csv", damaged);
  const std::size_t exampleLines = 9;  // the example's request lines, all non-blank
  for (const char* threads : {"1", "2"}) {
    const auto r = Cli({"convert-dk", d / "in.csv", d / "out.csv", "--header", "--format", "csv", "--threads", threads});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 9 example lines, 6 scientific and 1 long account make 16 records; the header row is not
    // counted.
    EXPECT_NE(r.out.find("\"record_count\":16,"), std::string::npos) << r.out;
    const std::size_t first = 2 + exampleLines;
    auto n = [&](std::size_t k) { return std::to_string(first + k); };
    EXPECT_NE(r.out.find("\"warnings\":{\"scientific_notation\":{\"count\":6,\"lines\":[" + n(0) + "," + n(1) + "," +
                         n(2) + "," + n(3) + "," + n(4) + "]},\"decimal_tail\":{\"count\":0,\"lines\":[]},"
                         "\"account_too_long\":{\"count\":1,\"lines\":[" + n(6) + "]}}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("warning: 6 line(s) with a bank code or account in scientific notation"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("warning: 1 line(s) with an account of more than 10 digits"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("decimal tail"), std::string::npos) << r.err;
    const std::string out = ReadFile(d / "out.csv");
    // The header row is copied unchanged in front of the converted example.
    EXPECT_EQ(out.rfind(header + "\r\n" + kExpectedResult, 0), 0u);
  }

  // convert-free: the header row of a delimited file stays as it is.
  WriteFile(d / "free.csv", "BLZ;Konto\r\n10070000;532013000,00\r\n");
  const auto r = Cli({"convert-free", "csv", d / "free.csv", d / "free.out", "--sep", ";", "--qual", "none", "--bank", "1",
                      "--account", "2", "--bic", "3", "--iban", "4", "--code", "0", "--fields", "4", "--header"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"record_count\":1,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"decimal_tail\":{\"count\":1,\"lines\":[2]}"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(d / "free.out").rfind("BLZ;Konto\r\n10070000;", 0), 0u);
}

}  // namespace
}  // namespace tessaro
