// tessaro-cli check-account: the JSON shape of one answer, and the stdin mode in which a
// malformed line gets an error object and the run goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

#ifdef TESSARO_CLI

struct RunResult {
  int exitCode;
  std::vector<std::string> lines;
};

RunResult RunCli(const std::string& arguments) {
  const std::string command = std::string(TESSARO_CLI) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, {}};
  RunResult r{0, {}};
  std::string current;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c == '\n') {
      r.lines.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(c));
    }
  }
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const char* kC7Answer =
    R"({"method":"C7","method_number":179,"bank_code":"12345678","input":"7556837214","result":0,)"
    R"("account":"7556837214","detail":5,"method_flags":4})";

TEST(CheckAccountCli, OneCheck) {
  const RunResult r = RunCli("check-account C7 12345678 7556837214");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], kC7Answer);
  EXPECT_EQ(RunCli("check-account C7 12345678").exitCode, 2);
}

// A method without a procedure would answer every account; an account that cannot be meant
// would be checked in a cut or filled form.
TEST(CheckAccountCli, MethodsWithoutProcedureAndImpossibleAccountsAreRefused) {
  for (const char* method : {"999", "-1", "256", "110", "X7", "E5"}) {
    const RunResult r = RunCli(std::string("check-account ") + method + " 12345678 1");
    EXPECT_EQ(r.exitCode, 2) << method;
    EXPECT_TRUE(r.lines.empty()) << method;
  }
  for (const char* account : {"12345678970", "0123456600x", "-123456600", "12a4"}) {
    const RunResult r = RunCli(std::string("check-account 00 12345678 ") + account);
    EXPECT_EQ(r.exitCode, 1) << account;
    ASSERT_EQ(r.lines.size(), 1u) << account;
    EXPECT_EQ(r.lines[0], std::string(R"({"input":"00 12345678 )") + account +
                              R"(","error":"ACCOUNT holds a non-digit or more than 10 digits after its leading zeros"})");
  }
  // Leading zeros beyond 10 places are dropped, not digits at the end.
  const RunResult r = RunCli("check-account 00 12345678 00123456600");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_NE(r.lines[0].find(R"("account":"0123456600")"), std::string::npos) << r.lines[0];
}

TEST(CheckAccountCli, LinesFromStandardInput) {
  const std::string input = std::string(TESSARO_BINARY_DIR) + "/check_account_cli_input.txt";
  {
    std::ofstream f(input, std::ios::binary);
    f << "13 12345678 9091828\r\n"   // extended form, CR LF line end
      << "13 12345678\n"             // a field missing
      << "F1 12345678 1\n"           // no such code
      << "999 12345678 1\n"          // a number without a method
      << "00 12345678 12345678970\n" // more than 10 digits
      << "179 12345678 7556837214";  // method by number, last line without its end
  }
  const RunResult r = RunCli("check-account - < " + input);
  std::remove(input.c_str());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 6u);
  EXPECT_EQ(r.lines[0],
            R"({"method":"13","method_number":13,"bank_code":"12345678","input":"9091828","result":3,)"
            R"("account":"0909182800","detail":2,"method_flags":0})");
  EXPECT_EQ(r.lines[1], R"({"input":"13 12345678","error":"expected METHOD BANKCODE ACCOUNT"})");
  EXPECT_NE(r.lines[2].find(R"({"input":"F1 12345678 1","error":")"), std::string::npos) << r.lines[2];
  EXPECT_NE(r.lines[3].find(R"({"input":"999 12345678 1","error":")"), std::string::npos) << r.lines[3];
  EXPECT_NE(r.lines[4].find(R"({"input":"00 12345678 12345678970","error":")"), std::string::npos) << r.lines[4];
  EXPECT_EQ(r.lines[5], kC7Answer);
}

#endif

}  // namespace
