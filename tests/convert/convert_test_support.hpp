// Test helpers of the conversion tests: a deriver with canned results per bank code and CR LF
// line splitting.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/conversion_context.hpp"
#include "convert/deriver.hpp"
#include "derive/derivation_result.hpp"
#include "testing/process.hpp"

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

// The positions a run passed to its progress hook: rising, at least one 64 KiB step apart
// (the report at the end excepted), the last one at `end`.
inline void ExpectProgressSteps(const std::vector<std::uint64_t>& done, std::uint64_t end) {
  ASSERT_FALSE(done.empty());
  for (std::size_t i = 1; i + 1 < done.size(); ++i)
    EXPECT_GE(done[i], done[i - 1] + kProgressStepBytes) << "report " << i;
  if (done.size() > 1) {
    EXPECT_GE(done.front(), kProgressStepBytes);
    EXPECT_GT(done.back(), done[done.size() - 2]);
  }
  EXPECT_EQ(done.back(), end);
}

}  // namespace tessaro::testing
