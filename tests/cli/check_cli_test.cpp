#include <gtest/gtest.h>

#include "iban/creditor_id.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::RunProcess;

TEST(CheckIbanCli, ArgumentsAndStandardInput) {
  auto r = RunProcess(TESSARO_CLI, {"check-iban", "DE87123456781234567890", "DE87123456781234567891"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = r.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"input\":\"DE87123456781234567890\",\"valid\":true,\"check_digits\":\"87\","
                          "\"country\":\"DE\""),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("\"valid\":false,\"check_digits\":\"60\""), std::string::npos) << lines[1];

  r = RunProcess(TESSARO_CLI, {"check-iban", "-"},
                 "de87 1234 5678 1234 5678 90\r\n\xE2\x98\x83\nAT611904300234573201\rDE87123456781234567891");
  ASSERT_EQ(r.exitCode, 0);
  lines = r.lines();
  ASSERT_EQ(lines.size(), 4u);  // CR LF, LF and a lone CR each end a line
  EXPECT_NE(lines[0].find("\"valid\":true"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"error\":"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"valid\":true,\"check_digits\":\"61\""), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("\"input\":\"DE87123456781234567891\",\"valid\":false"), std::string::npos) << lines[3];
}

TEST(CheckCiCli, ReportsResultBitsAndLength) {
  auto r = RunProcess(TESSARO_CLI, {"check-ci", "DE09ZZZ00000000001", "DE12ZZZ0000000001", "--data", TESSARO_SAMPLE_DATA});
  ASSERT_EQ(r.exitCode, 0);
  const auto lines = r.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"result\":0,\"check_digits\":\"09\",\"length_ok\":true"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"result\":3,"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\"length_ok\":false"), std::string::npos) << lines[1];
}

// Valid only in the shape the CI dialog accepts: the code of a SEPA country of the table, digits
// in places 3 and 4, and nothing wrong for CiCheck.
TEST(CheckCiCli, ValidOnlyInTheShapeTheDialogAccepts) {
  // Letters in places 3 and 4 that CiCheck nevertheless passes: the check digits of such a
  // text are found by trying national identifiers.
  std::string lettered;
  for (int i = 0; lettered.empty() && i < 10000; ++i) {
    std::string t = "DEA9ZZZ" + std::string(11 - std::to_string(i).size(), '0') + std::to_string(i);
    if (CiCheck(t) == kCiValid) lettered = t;
  }
  ASSERT_FALSE(lettered.empty());
  // Brazil is an IBAN country of the table, but not a SEPA country.
  const std::string brazil = "BR" + CiCheckDigits("BR00ZZZ123456789") + "ZZZ123456789";
  ASSERT_EQ(CiCheck(brazil), kCiValid);
  const struct {
    std::string ci;
    bool valid;
  } cases[] = {
      {"DE09ZZZ00000000001", true}, {"DE09 ZZZ 0000 0000 001", true}, {"DE12ZZZ00000000001", false},
      {"DE09ZZZ0000000001", false}, {"", false},  {"   ", false},     {lettered, false},
      {brazil, false},
  };
  std::vector<std::string> args = {"check-ci", "--data", TESSARO_SAMPLE_DATA};
  for (const auto& c : cases) args.push_back(c.ci);
  auto r = RunProcess(TESSARO_CLI, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find(cases[i].valid ? "\"valid\":true" : "\"valid\":false"), std::string::npos) << lines[i];

  // Without the country table nobody can say which country takes part in SEPA.
  testing::TempDir empty;
  r = RunProcess(TESSARO_CLI, {"check-ci", "DE09ZZZ00000000001", "--data", empty.path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("is unavailable"), std::string::npos) << r.err;
}

TEST(Cli, UsageErrorsExitWithTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"no-such-command"}, {"check-iban"}, {"check-ci", "--bogus", "x"}}) {
    const auto r = RunProcess(TESSARO_CLI, args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("tessaro-cli"), std::string::npos);
  }
}

TEST(Cli, InvalidUtf8InputStaysValidJson) {
  const auto r = RunProcess(TESSARO_CLI, {"check-iban", "-"}, "\xFF\xFE\n");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\"input\":\"\\ufffd\\ufffd\""), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tessaro
