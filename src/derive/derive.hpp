// derive/derive: IBAN and BIC from a bank code and an account. The German branch looks the
// bank up (following successors), checks the account with the bank's method, applies the rule
// records and the built-in IBAN rules, forms the IBAN and checks the account once more; the
// Austrian branch forms the IBAN from the directory's BIC alone.
//
// Re-entrant: all working state lives in the call; the data set is shared read-only, and the
// home country comes from the caller's context.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bankdir/records.hpp"
#include "derive/derivation_result.hpp"
#include "support/home_country.hpp"

namespace tessaro {

class BankData;

// The language of an explanation: the command line answers scripts and developers in
// English, the dialogs answer their users in German.
enum class TraceLanguage { kEnglish, kGerman };

// Receives the explanation of a derivation, one readable step (code page 1252) at a time, in
// the language the receiver asks for.
class DerivationTrace {
 public:
  explicit DerivationTrace(TraceLanguage language = TraceLanguage::kEnglish) : language_(language) {}
  virtual ~DerivationTrace() = default;
  virtual void Step(std::string text) = 0;
  TraceLanguage Language() const { return language_; }

 private:
  TraceLanguage language_;
};

// A trace that keeps the steps in order.
class TraceLog : public DerivationTrace {
 public:
  using DerivationTrace::DerivationTrace;
  void Step(std::string text) override { steps.push_back(std::move(text)); }
  std::vector<std::string> steps;
};

struct DeriveContext {
  BankData* data = nullptr;          // null: no bank data available
  CountryContext country;            // 0 Germany, 1 Austria: selects the branch
  DerivationTrace* trace = nullptr;  // null: nothing is explained (and nothing costs)
  // Output only, for dialogs that show the bank: the directory entry the derivation ended
  // with, all zero when there is none (unknown bank, no bank data). Austrian branch: the entry
  // of the bank code. German branch: its lookup buffer as the derivation left it, normally the
  // entry of the bank code used (the successor's or a replacement's when one applies). Never
  // read by the derivation, so a stale value cannot change a result.
  BankRecord bank{};
};

// Fills `result` (all 131 bytes) for the bank code (trimmed, then cut to 8 characters) and
// the account text.
void DeriveIban(DeriveContext& ctx, std::string_view bankCode, std::string_view account, DerivationResult& result);

}  // namespace tessaro
