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
  void Line(std::string_view text);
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
// in `withValue` or `flags` are usage errors; a command that takes --data also takes --as-of.
struct ParsedArgs {
  Args positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const;
};
ParsedArgs ParseArgs(const Args& args, const std::vector<std::string>& withValue,
                     const std::vector<std::string>& flags);

// A request line "BANKCODE ACCOUNT", separated by blanks or a TAB (a missing account is an
// empty account); false for a blank line.
bool SplitRequestLine(const std::string& line, std::string& bank, std::string& account);

// The UTF-8 input as a core text; false when it holds a character outside code page 1252.
bool InputToCore(const std::string& utf8, std::string& cp1252);

// The data directory of the bank data, from --data DIR, else $TESSARO_DATA, else the current
// directory. That directory is a single edition (it holds BLZ.DAT) or a data root with one
// directory per edition named by its valid-from date; from a root, the newest edition whose
// valid-from is not after --as-of YYYY-MM-DD (default today) is taken, or the oldest with a
// note on standard error when all of them begin later. A single edition (or the newest of a
// root) asked with --as-of about a day outside its validity answers all the same, after a
// note. A bad --as-of is a usage error.
std::string DataDirectory(const ParsedArgs& parsed);

struct EditionDir {
  std::string name;  // "2025-09-08"
  std::string path;
  int validFrom;     // day number of the name
};
bool IsEditionDirectory(const std::string& dir);
// The editions of a data root, oldest first; directories not named by a date are not editions.
std::vector<EditionDir> EditionsInRoot(const std::string& root);
// The valid-from of the open data set as "YYYY-MM-DD" ("" when it records no validity), and
// the same as a JSON value (null when absent), for the "edition" field of the answers.
std::string EditionName(BankData& data);
std::string EditionJsonValue(BankData& data);
// An edition directory, or the name of an edition inside the data root.
std::string ResolveEdition(const ParsedArgs& parsed, const std::string& edition);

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
int CmdEditions(const Args& args, Output& out);
int CmdImpact(const Args& args, Output& out);

}  // namespace tessaro::cli
