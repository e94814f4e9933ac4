// Test helpers of the conversion tests: a deriver with canned results per bank code and a
// temporary directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "convert/deriver.hpp"
#include "derive/derivation_result.hpp"

namespace tessaro::testing {

struct Canned {
  std::uint64_t status = 0;
  std::string bic;
  std::string iban;
};

// Answers from a table keyed by the bank code it receives; an unknown code gets what the real
// derivation gives for it (BankUnknown and BicMissing, no IBAN). Records every call.
class FakeDeriver : public Deriver {
 public:
  struct Call {
    std::string bankCode;
    std::string account;
    std::uint8_t homeCountry;
  };

  std::map<std::string, Canned> byBank;
  std::vector<Call> calls;

  void Derive(const CountryContext& country, std::string_view bankCode, std::string_view account,
              DerivationResult& out) override {
    calls.push_back({std::string(bankCode), std::string(account), country.homeCountry});
    ClearResult(out);
    const auto it = byBank.find(std::string(bankCode));
    if (it == byBank.end()) {
      out.Status.set(kBankUnknown | kBicMissing);
      return;
    }
    out.Status.set(it->second.status);
    out.Bic.assign(it->second.bic);
    out.Iban.assign(it->second.iban);
  }
};

// A fresh directory below the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tessaro-test-XXXXXX").string();
    path_ = ::mkdtemp(templ.data()) != nullptr ? templ : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = File(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Splits on CR LF; fails the caller's expectations when a line end is a bare LF.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t e = text.find("\r\n", pos);
    if (e == std::string::npos) {
      lines.push_back(text.substr(pos) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(pos, e - pos));
    pos = e + 2;
  }
  return lines;
}

}  // namespace tessaro::testing
