// derive/derivation_state: the working state of one German derivation, shared by the pipeline,
// the rule records and the built-in rules. Lives only during one DeriveIban call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bankdir/records.hpp"
#include "checkdigit/check_account.hpp"
#include "derive/derive.hpp"

namespace tessaro {

// One explanation in both languages of the trace (code page 1252).
struct Says {
  const char* english;
  const char* german;
};

struct DerivationState {
  DeriveContext& ctx;
  DerivationResult& result;

  std::string enteredBankCode;   // trimmed, at most 8 digits; empty when the entry is no bank code
  std::string startAccount;      // the account as normalised in step 1; never changes
  std::string enteredAccount;    // normalised entered account; a rule may replace it
  std::int64_t enteredValue = 0; // its numeric value
  std::string workingAccount;    // the account that goes into the IBAN
  std::string recheckAccount;    // the account checked once more at the end

  int methodNumber = -1;         // of the entered bank code's entry
  std::string methodCode = "ZZ";
  std::uint16_t ibanRule = 0;
  bool deletionFlag = false;

  int checkValue = 0;            // CheckResult of the last account check
  CheckContext lastCheck;        // the detail state that check reported
  bool accountChanged = false;
  bool rulesDecided = false;
  std::uint8_t minLength = 0;
  std::uint8_t maxLength = 0;

  BankRecord bank{};             // one buffer for every directory lookup of the derivation
  // The bank code text whose lookup `bank` holds, and its outcome: a derivation asks for the
  // same bank code up to three times (entered, used, final check), and only Lookup writes
  // `bank`, so a repeated question is answered from the buffer.
  ShortText<8> bankHolds{};
  bool bankHeld = false;
  bool bankFound = false;

  DerivationState(DeriveContext& c, DerivationResult& r) : ctx(c), result(r) {}

  bool Tracing() const { return ctx.trace != nullptr; }
  bool German() const { return ctx.trace != nullptr && ctx.trace->Language() == TraceLanguage::kGerman; }
  // The text in the trace's language.
  const char* Say(const Says& text) const { return German() ? text.german : text.english; }
  void Trace(std::string text) const {
    if (ctx.trace != nullptr) ctx.trace->Step(std::move(text));
  }
  // Builds the explanation only when somebody listens: `make` returns the text.
  template <typename Make>
  void Explain(Make&& make) const {
    if (ctx.trace != nullptr) ctx.trace->Step(std::string(make()));
  }
  // Sets or clears status bits, explaining why when a trace is attached.
  void Set(std::uint64_t bits, const Says& why);
  void Clear(std::uint64_t bits, const Says& why);

  bool Lookup(std::string_view code);  // FindBank into the derivation's buffer
  int Check(int method, int rule, std::string_view bankCode, std::string& account, const Says& why);
};

std::string Quoted(std::string_view text);

// Joins texts by appending (no chain of operator+ temporaries).
template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

}  // namespace tessaro
