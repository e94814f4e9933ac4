/*
 * Provides the shared plumbing of the command-line tool. Output gathers result lines and writes
 * them to standard output in blocks of about 1 MiB; it stops writing after the first failure and
 * keeps that errno. ParseArgs splits arguments into options and positionals, and ParsedArgs
 * answers queries on the options. ForEachInput and SplitRequestLine turn positionals or
 * standard-input lines into bank-code/account requests. OpenDataSet reports bank data that cannot
 * be opened, and InputToCore converts UTF-8 input to Windows-1252.
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "bankdir/bank_data.hpp"
#include "cli.hpp"
#include "convert/line_io.hpp"
#include "support/cp1252.hpp"

namespace tessaro::cli {

// Output is written in large blocks: a run over standard input writes hundreds of megabytes.
constexpr std::size_t kOutputBlock = std::size_t{1} << 20;

// The extra 64 KiB covers the line that carries the buffer past a full block.
Output::Output() { buffer_.reserve(kOutputBlock + (1 << 16)); }

Output::~Output() { Flush(); }

void Output::Line(std::string_view text) {
  buffer_ += text;
  buffer_.push_back('\n');
  // The buffer is flushed as soon as it reaches a block; anything smaller waits for Flush or the
  // destructor.
  if (buffer_.size() >= kOutputBlock) Flush();
}

bool Output::Flush() {
  // After the first failure nothing more is written: the buffer is only discarded, and error_
  // keeps the errno of that failure.
  if (!failed_) {
    failed_ = (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) ||
              std::fflush(stdout) != 0;
    if (failed_) error_ = errno;
  }
  buffer_.clear();
  return !failed_;
}

void ForEachInput(const Args& positional, const std::function<void(const std::string&)>& handle) {
  // A lone "-" reads standard input line by line until the reader stops returning lines. Otherwise
  // each positional is handled as one line.
  if (positional.size() == 1 && positional[0] == "-") {
    FdSource in(0);
    LineReader reader(in);
    std::string line;
    while (reader.Next(line) == LineStatus::kLine) handle(line);
    return;
  }
  for (const auto& a : positional) handle(a);
}

std::optional<std::string> ParsedArgs::Get(std::string_view name) const {
  // The search runs backwards, so when an option is repeated its last value wins.
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

bool ParsedArgs::Has(std::string_view name) const {
  for (const auto& o : options)
    if (o.first == name) return true;
  return false;
}

ParsedArgs ParseArgs(const Args& args, const std::vector<std::string>& withValueGiven,
                     const std::vector<std::string>& flags) {
  std::vector<std::string> withValue = withValueGiven;
  // --as-of is accepted wherever --data is, since both choose the edition.
  if (std::find(withValue.begin(), withValue.end(), "--data") != withValue.end()) withValue.push_back("--as-of");
  ParsedArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--" alone, "-" and any other text count as positionals.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      std::string name = a;
      std::string value;
      bool inlineValue = false;
      if (const auto eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inlineValue = true;
      }
      const bool takesValue = std::find(withValue.begin(), withValue.end(), name) != withValue.end();
      const bool isFlag = std::find(flags.begin(), flags.end(), name) != flags.end();
      if (takesValue) {
        if (!inlineValue) {
          if (i + 1 >= args.size()) throw UsageError{"option " + name + " needs a value"};
          value = args[++i];
        }
        parsed.options.emplace_back(name, value);
      } else if (isFlag && !inlineValue) {
        parsed.options.emplace_back(name, "");
      } else {
        throw UsageError{"unknown option " + a};
      }
    } else {
      parsed.positional.push_back(a);
    }
  }
  return parsed;
}

bool OpenDataSet(BankData& data, std::string_view command) {
  if (data.Open()) return true;
  std::fprintf(stderr, "tessaro-cli %.*s: the bank data in '%s' is unavailable: %s\n", static_cast<int>(command.size()),
               command.data(), data.Directory().c_str(), data.Problem().c_str());
  return false;
}

bool SplitRequestLine(const std::string& line, std::string& bank, std::string& account) {
  // The first blank-separated word is the bank code; the rest, trimmed at both ends, is the
  // account. Example: "  12345678   0012 34 " gives "12345678" and "0012 34". It returns false
  // only for an empty or all-blank line; a lone word gives an empty account.
  const std::size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos) return false;
  const std::size_t end = line.find_first_of(" \t", begin);
  bank.assign(line, begin, end == std::string::npos ? std::string::npos : end - begin);
  account.clear();
  if (end != std::string::npos) {
    const std::size_t a = line.find_first_not_of(" \t", end);
    if (a != std::string::npos) account.assign(line, a, line.find_last_not_of(" \t") + 1 - a);
  }
  return true;
}

bool InputToCore(const std::string& utf8, std::string& cp1252) { return Utf8ToCp1252(utf8, cp1252); }

}  // namespace tessaro::cli
