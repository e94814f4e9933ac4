// Test helper: runs a command through the shell with the given standard input and collects
// its exit code, standard output and standard error.
#pragma once

#include <string>
#include <vector>

namespace tessaro::testing {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines() const;  // standard output split at LF
};

// `args` are quoted for the shell; `env` entries ("NAME=value") are put in front.
// With `cwd` the command runs in that directory.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", const std::vector<std::string>& env = {},
                         const std::string& cwd = "");

// As RunProcess, with the shell command `setup` run first in the process that then becomes
// the program: a redirection ("exec >/dev/full") or a limit ("ulimit -f 8") for it alone.
ProcessResult RunProcessAfter(const std::string& setup, const std::string& program,
                              const std::vector<std::string>& args, const std::string& input = "",
                              const std::vector<std::string>& env = {}, const std::string& cwd = "");

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// A fresh temporary directory, removed when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return file(name); }
  std::string File(const std::string& name) const { return file(name); }
  // Writes `bytes` into the named file of the directory and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteFile(file(name), bytes);
    return file(name);
  }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace tessaro::testing
