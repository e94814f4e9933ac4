/*
 * Runs test programs through std::system. RunProcess builds one shell command with quoted
 * arguments, an optional cd and an environment prefix. It sends standard input, output and error
 * through files in a private TempDir and reads the outputs back into a ProcessResult.
 * RunProcessAfter goes through /bin/sh so that a setup step affects only the program.
 */
#include "testing/process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessaro::testing {

namespace {

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // Inside single quotes only the quote itself is special, so a quote closes the quoting, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

}  // namespace

std::vector<std::string> ProcessResult::lines() const {
  std::vector<std::string> result;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) result.push_back(line);
  return result;
}

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "tessaro-test-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) std::abort();
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when the removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                         const std::vector<std::string>& env, const std::string& cwd) {
  TempDir io;
  WriteFile(io.file("in"), input);
  std::string cmd;
  if (!cwd.empty()) cmd += "cd " + ShellQuote(cwd) + " && ";
  // Entries go in unquoted, so the shell reads each one as a NAME=value assignment for this
  // program alone.
  for (const auto& e : env) cmd += e + " ";
  cmd += ShellQuote(program);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  cmd += " <" + ShellQuote(io.file("in")) + " >" + ShellQuote(io.file("out")) + " 2>" + ShellQuote(io.file("err"));
  const int status = std::system(cmd.c_str());
  ProcessResult r;
  // A program ended by a signal, rather than by exit, reports -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(io.file("out"));
  r.err = ReadFile(io.file("err"));
  return r;
}

ProcessResult RunProcessAfter(const std::string& setup, const std::string& program,
                              const std::vector<std::string>& args, const std::string& input,
                              const std::vector<std::string>& env, const std::string& cwd) {
  // The shell binds $0 to the program and $@ to the arguments, and exec replaces the shell after
  // setup runs. Redirections or limits set by setup therefore stay with the program.
  std::vector<std::string> shellArgs = {"-c", setup + "; exec \"$0\" \"$@\"", program};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProcess("/bin/sh", shellArgs, input, env, cwd);
}

}  // namespace tessaro::testing
