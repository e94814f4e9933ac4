// tessaro-cli: the scriptable front end to the core. Each subcommand lives in its own file
// and is listed in the command table of main.cpp.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {
class BankData;
}

namespace tessaro::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

using Args = std::vector<std::string>;

// Thrown inside a subcommand for a usage error; main prints the message and exits 2.
struct UsageError {
  std::string message;
};

// Buffered standard output: one line per answer. A failed write is remembered; after it
// nothing more is written.
class Output {
 public:
  Output();
  ~Output();
  void Line(const std::string& text);
  // Writes what is buffered; false once any write to standard output has failed.
  bool Flush();
  // The errno of the failed write.
  int error() const { return error_; }

 private:
  std::string buffer_;
  bool failed_ = false;
  int error_ = 0;
};

// Calls `handle` for every input: the positional arguments, or, when the only positional
// argument is "-", every line of standard input (ended by CR LF, LF or CR; the last line may
// lack its end).
void ForEachInput(const Args& positional, const std::function<void(const std::string&)>& handle);

// Splits options of the form --name VALUE and --flag from positional arguments. Options not
// in `withValue` or `flags` are usage errors.
struct ParsedArgs {
  Args positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const;
};
ParsedArgs ParseArgs(const Args& args, const std::vector<std::string>& withValue,
                     const std::vector<std::string>& flags);

// The UTF-8 input as a core text; false when it holds a character outside code page 1252.
bool InputToCore(const std::string& utf8, std::string& cp1252);

// The data directory of the bank data: --data DIR, else $TESSARO_DATA, else the current
// directory.
std::string DataDirectory(const ParsedArgs& parsed);

// Opens the data set; when it is unavailable, one line on standard error names the command,
// the directory and what is missing or damaged, and the result is false (exit 1).
bool OpenDataSet(BankData& data, std::string_view command);

int CmdCheckIban(const Args& args, Output& out);
int CmdCheckCi(const Args& args, Output& out);
int CmdCheckAccount(const Args& args, Output& out);
int CmdBank(const Args& args, Output& out);
int CmdCountries(const Args& args, Output& out);
int CmdDerive(const Args& args, Output& out);
int CmdConvertDk(const Args& args, Output& out);
int CmdConvertFree(const Args& args, Output& out);
int CmdMessage(const Args& args, Output& out);

}  // namespace tessaro::cli
