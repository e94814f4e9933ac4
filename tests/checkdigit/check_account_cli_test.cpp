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
  EXPECT_EQ(RunCli("check-account X7 12345678 1").exitCode, 1);
}

TEST(CheckAccountCli, LinesFromStandardInput) {
  const std::string input = std::string(TESSARO_BINARY_DIR) + "/check_account_cli_input.txt";
  {
    std::ofstream f(input, std::ios::binary);
    f << "13 12345678 9091828\r\n"   // extended form, CR LF line end
      << "13 12345678\n"             // a field missing
      << "F1 12345678 1\n"           // no such code
      << "179 12345678 7556837214";  // method by number, last line without its end
  }
  const RunResult r = RunCli("check-account - < " + input);
  std::remove(input.c_str());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[0],
            R"({"method":"13","method_number":13,"bank_code":"12345678","input":"9091828","result":3,)"
            R"("account":"0909182800","detail":2,"method_flags":0})");
  EXPECT_EQ(r.lines[1], R"({"input":"13 12345678","error":"expected METHOD BANKCODE ACCOUNT"})");
  EXPECT_NE(r.lines[2].find(R"({"input":"F1 12345678 1","error":")"), std::string::npos) << r.lines[2];
  EXPECT_EQ(r.lines[3], kC7Answer);
}

#endif

}  // namespace
