/*
 * Applies the bank-specific IBAN rules held as data records to one shared DerivationState.
 * ApplyRuleRecord tests a record against the entered account and may forbid the IBAN, replace the
 * bank code (looking it up and checking the account again), supply a BIC, or hand account
 * instructions on into the result's rule flags. Some length-bound records branch into
 * FindRangeBankCode instead. ApplyMethodRules adds the instructions of the method's own records,
 * but only while no record has set rulesDecided. ApplyAccountAdjustments and CheckAccountLength
 * then read the flags, bounds and accounts that the earlier steps left, so they must run after the
 * record walks.
 */
#include "derive/rule_records.hpp"

#include "bankdir/bank_data.hpp"
#include "bankdir/keys.hpp"
#include "bankdir/lookups.hpp"
#include "support/digits.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// The account instructions a bank code, pattern or rule number record hands on; any of them
// decides the account, so the method rules stay out.
constexpr std::uint64_t kDecidingInstructions = kRfMethod13Shift | kRfSubUseEntered | kRfSubShift2 |
                                                kRfSubShift2Unless00 | kRfSubKeepIf00 | kRfSubKeep | kRfSubShift3 |
                                                kRfUseEntered | kRfShift2 | kRfShift3 | kRfNoMethodRules;
// The account instructions a method rule may hand on.
constexpr std::uint64_t kMethodRuleInstructions = kRfSubUseEntered | kRfSubShift2 | kRfSubShift2Unless00 |
                                                  kRfSubKeepIf00 | kRfSubKeep | kRfSubShift3 | kRfUseEntered |
                                                  kRfShift2 | kRfShift3;

// Joins the names of the set bits with single spaces, and falls back to the localized "none" when
// no named bit is set.
std::string FlagNames(const DerivationState& s, std::uint64_t flags) {
  std::string out;
  for (const std::string& n : BitNames(flags, kRuleFlagNames)) out += (out.empty() ? "" : " ") + n;
  return out.empty() ? std::string(s.Say({"none", "keine"})) : out;
}

// Builds the one-line trace text of a record. The pattern, method and IBAN rule appear only when
// set; the account range and the instructions always appear.
std::string Describe(const DerivationState& s, const RuleRecord& r) {
  std::string d = s.Say({"bank code ", "Bankleitzahl "}) + std::to_string(r.BankCode.get());
  if (r.BankCodePattern.length > 0) d += s.Say({", pattern ", ", Muster "}) + Quoted(r.BankCodePattern.view());
  if (r.MethodCode.length > 0) d += s.Say({", method ", ", Pr\xfc" "fverfahren "}) + r.MethodCode.str();
  if (r.IbanRule.get() != 0) d += s.Say({", IBAN rule ", ", IBAN-Regel "}) + std::to_string(r.IbanRule.get());
  d += s.Say({", accounts ", ", Konten "}) + std::to_string(r.AccountFrom.get()) + s.Say({" to ", " bis "}) +
       std::to_string(r.AccountTo.get());
  if (r.AccountPattern.length > 0) d += s.Say({" or ", " oder "}) + Quoted(r.AccountPattern.view());
  d += s.Say({", instructions ", ", Anweisungen "}) + FlagNames(s, r.RuleFlags.get());
  return d;
}

// A record matches when the entered numeric value lies in the inclusive range
// AccountFrom..AccountTo (for example, 1500 in 1000..1999), or when startAccount fits the
// 10-character pattern. An empty pattern never matches, because its length is not 10.
bool MatchesAccount(const DerivationState& s, const RuleRecord& r) {
  return (s.enteredValue >= r.AccountFrom.get() && s.enteredValue <= r.AccountTo.get()) ||
         MatchAccountPattern(s.startAccount, r.AccountPattern.view());
}

// Copies all of the record's flags into the result before marking kNoIban, and then ends the walk.
Walk ForbidIban(DerivationState& s, const RuleRecord& r, const Says& why) {
  s.result.SetRuleFlags(r.RuleFlags.get());
  s.Set(kNoIban, why);
  return Walk::kStop;
}

// Drops the first `places` characters and appends as many zeros, so the length stays the same:
// "0012345678" shifted by 2 gives "1234567800". `places` must not exceed the length, or substr
// throws std::out_of_range.
std::string ShiftedBy(std::string_view account, std::size_t places) {
  return std::string(account.substr(places)) + std::string(places, '0');
}

// Needs at least n characters, all of them '0'. With n of 0 this is always true.
bool BeginsWithZeros(std::string_view account, std::size_t n) {
  return account.size() >= n && account.substr(0, n).find_first_not_of('0') == std::string_view::npos;
}

const Says kReplacementBankCode{"replacement bank code", "Ersatz-Bankleitzahl"};

// An account shorter than 2 characters never counts as ending in "00".
bool EndsWith00(std::string_view account) { return account.size() >= 2 && account.substr(account.size() - 2) == "00"; }

}  // namespace

// "0000012345" gives 5. An all-zero account gives 0.
int SignificantLength(std::string_view account) {
  const std::string a = AccountTo10(account);
  const std::size_t first = a.find_first_not_of('0');
  return first == std::string::npos ? 0 : static_cast<int>(a.size() - first);
}

bool MatchBankCodePattern(std::string_view code, std::string_view pattern) {
  if (code.size() != 8 || pattern.size() != 8) return false;
  for (std::size_t i = 0; i < 8; ++i)
    if (pattern[i] != '?' && pattern[i] != code[i]) return false;
  return true;
}

// Same rule as the bank code pattern, at 10 characters.
bool MatchAccountPattern(std::string_view account, std::string_view pattern) {
  if (pattern.size() != 10 || account.size() != 10) return false;
  for (std::size_t i = 0; i < 10; ++i)
    if (pattern[i] != '?' && pattern[i] != account[i]) return false;
  return true;
}

// Works in a fixed order: the length-bound branch, the account match, then forbidding,
// replacement, BIC and instructions. The result is kStop only through ForbidIban. A successful
// range search also returns kContinue, skipping the rest of this record.
Walk ApplyRuleRecord(DerivationState& s, const RuleRecord& r, bool walkFlag, const Says& walk) {
  DerivationResult& res = s.result;
  const std::uint64_t flags = r.RuleFlags.get();
  const int rule = r.IbanRule.get();
  const int lengthClass = r.LengthClass;

  // Applies only on the pattern and rule-number walks. When the account's significant length
  // equals the record's length class, each of rules 31 to 35 can start the range search under its
  // own condition: the deletion flag for 31, its absence for 32, and one fixed entered bank code
  // each for 33 to 35. A failed search falls through to normal matching. A rule 31 record of
  // another length class forbids the IBAN outright.
  if (walkFlag && (flags & kRfLengthBound) != 0) {
    const int length = SignificantLength(res.EnteredAccount.view());
    if (length == lengthClass) {
      const std::string_view bank = res.EnteredBankCode.view();
      const bool rangeSearch = (rule == 31 && s.deletionFlag) || (rule == 32 && !s.deletionFlag) ||
                               (rule == 33 && bank == "70020270") || (rule == 34 && bank == "60020290") ||
                               (rule == 35 && bank == "79020076");
      if (rangeSearch) {
        s.Explain([&] { return Cat(s.Say(walk), s.Say({" selects the range search: ", " w\xe4hlt die Bereichssuche: "}), Describe(s, r)); });
        if (FindRangeBankCode(s)) return Walk::kContinue;
      }
    } else if (rule == 31) {
      s.Explain([&] { return Cat(s.Say(walk), s.Say({" for another account length: ", " f\xfcr eine andere Kontol\xe4nge: "}), Describe(s, r)); });
      return ForbidIban(s, r, {"a rule 31 record bounds another account length",
                               "ein Datensatz der Regel 31 begrenzt eine andere Kontol\xe4nge"});
    }
  }

  // A record that doesn't match is skipped, unless it is length-bound to this account's
  // significant length; such a record forbids the IBAN instead.
  if (!MatchesAccount(s, r)) {
    if ((flags & kRfLengthBound) != 0 && SignificantLength(res.EnteredAccount.view()) == lengthClass) {
      s.Explain([&] {
        return Cat(s.Say(walk), s.Say({" bounds this account length but not this account: ",
                                  " begrenzt diese Kontol\xe4nge, aber nicht dieses Konto: "}), Describe(s, r));
      });
      return ForbidIban(s, r, {"length-bound record without this account",
                               "l\xe4ngengebundener Datensatz ohne dieses Konto"});
    }
    return Walk::kContinue;
  }

  s.Explain([&] { return Cat(s.Say(walk), s.Say({" matches: ", " trifft zu: "}), Describe(s, r)); });
  // Nonzero bounds here overwrite any bounds set by earlier records. Method rules, by contrast,
  // fill only bounds that are still zero.
  if (r.MaxLength != 0) s.maxLength = r.MaxLength;
  if (r.MinLength != 0) s.minLength = r.MinLength;

  // When the guard bit is set, the guard alone decides, even if the other two bits are also set.
  // It forbids only when the entered bank code differs from the record's NewBankCode and the
  // bank's method equals GuardMethod; otherwise processing goes on.
  if ((flags & (kRfNoIban | kRfNotEligible | kRfGuardedNoIban)) != 0) {
    if ((flags & kRfGuardedNoIban) != 0) {
      if (StrToNum(res.EnteredBankCode.view()) != r.NewBankCode.get() && res.MethodCode.view() == r.GuardMethod.view())
        return ForbidIban(s, r, {"guarded rule record: the bank uses the guard method",
                                 "bedingter Regeldatensatz: die Bank verwendet das Pr\xfc" "fverfahren der Bedingung"});
    } else {
      return ForbidIban(s, r, {"rule record forbids the IBAN", "Regeldatensatz verbietet die IBAN"});
    }
  }

  // Replacement needs an 8-digit NewBankCode (above 9999999). If the lookup fails, the bank code
  // stays replaced while the BIC, rule and method stay as they were.
  if ((flags & kRfReplaceBank) != 0 && r.NewBankCode.get() > 9999999) {
    s.Set(kBankCodeReplaced, {"rule record replaces the bank code", "Regeldatensatz ersetzt die Bankleitzahl"});
    res.BankCode.assign(BankCodeText(s.ctx.country, r.NewBankCode.get()));
    if (s.Lookup(res.BankCode.view())) {
      const BankRecord& b = s.bank;
      if (res.BankCode.view() != res.EnteredBankCode.view()) s.Set(kBankCodeDiffers, kReplacementBankCode);
      res.Bic.assign(b.Bic.view());
      res.Rule.set(b.IbanRule.get());
      res.MethodCode.assign(b.MethodCode.view());
      // The successor and deletion flags of the original bank are cleared here, then set again
      // only from the replacement's own entry.
      s.Clear(kSuccessorUsed | kBankDeleted | kBankDeletedMark, kReplacementBankCode);
      const std::int32_t successor = b.SuccessorBankCode.get();
      if (successor > 9999999) {
        res.BankCode.assign(BankCodeText(s.ctx.country, successor));
        s.Set(kBankCodeDiffers, {"the replacement names a successor bank code",
                                 "die Ersatz-Bankleitzahl nennt eine Nachfolge-Bankleitzahl"});
      }
      if (b.DeletionFlag != 0 && successor == 0)
        s.Set(kBankDeleted, {"the replacement is being deleted", "die Ersatz-Bankleitzahl wird gel\xf6scht"});
      if (b.ChangeCode == 'D')
        s.Set(kBankDeletedMark, {"the replacement carries the change code D",
                                 "die Ersatz-Bankleitzahl tr\xe4gt das \xc4nderungskennzeichen D"});
      s.Clear(kAccountInvalid, {"the account is checked again with the replacement's method",
                                "das Konto wird mit dem Verfahren der Ersatz-Bankleitzahl erneut gepr\xfc" "ft"});
      // The replacement's method decides the account afresh, and its outcome overwrites
      // checkValue.
      s.checkValue = s.Check(b.MethodNumber.get(), b.IbanRule.get(), res.BankCode.view(), s.workingAccount,
                             {"check with the replacement's method", "Pr\xfc" "fung mit dem Verfahren der Ersatz-Bankleitzahl"});
    }
  }

  // Only a trimmed BIC of 8 or 11 characters is taken; any other length leaves the current BIC in
  // place.
  const std::string bic = TrimStr(r.Bic.view());
  if (bic.size() == 8 || bic.size() == 11) {
    res.Bic.assign(bic);
    s.Set(kBicFromRule, {"rule record supplies the BIC", "Regeldatensatz liefert den BIC"});
  }

  // Any deciding instruction sets rulesDecided, and ApplyMethodRules then does nothing.
  if ((flags & kDecidingInstructions) != 0) {
    res.SetRuleFlags(flags & kDecidingInstructions);
    s.rulesDecided = true;
  }
  if ((flags & kRfInvalid) != 0) {
    s.Set(kAccountInvalid, {"rule record declares the account invalid", "Regeldatensatz erkl\xe4rt das Konto f\xfcr ung\xfcltig"});
    s.rulesDecided = true;
    s.checkValue = kCheckInvalid;
  }
  // The entered account counts as valid without a check. If the record also carries NewAccount,
  // that account is cut to 10 characters and checked with the method in s.bank, and the check's
  // outcome replaces the valid verdict.
  if ((flags & kRfNoCheck) != 0) {
    res.SetRuleFlags(kRfNoCheck);
    res.CheckDetail = 0;
    res.Account.assign(res.EnteredAccount.view());
    s.Clear(kAccountInvalid, {"rule record needs no account check", "Regeldatensatz verlangt keine Kontopr\xfc" "fung"});
    s.checkValue = kCheckValid;
    const std::string newAccount = TrimStr(r.NewAccount.view());
    if (!newAccount.empty()) {
      s.enteredAccount = newAccount;
      s.Set(kAccountReplaced | kAccountSubstituted, {"rule record supplies a new account", "Regeldatensatz liefert ein neues Konto"});
      s.workingAccount = std::string(Cut(s.enteredAccount, 10));
      s.checkValue = s.Check(s.bank.MethodNumber.get(), s.bank.IbanRule.get(), res.BankCode.view(), s.workingAccount,
                             {"check of the new account", "Pr\xfc" "fung des neuen Kontos"});
      // enteredValue is recomputed here so that later MatchesAccount calls test the new account.
      s.enteredAccount = s.workingAccount;
      s.enteredValue = StrToNum(s.enteredAccount);
    }
    s.workingAccount = s.enteredAccount;
    // Resetting rulesDecided lets the method rules run again, even if this record or an earlier
    // one set deciding instructions.
    s.rulesDecided = false;
  }
  return Walk::kContinue;
}

// Uses the first record, in the scan's order starting from bank code 10000000, that carries
// kRfRangeBank and whose inclusive range holds the numeric entered account. The callback answers
// false once it has a hit. If the lookup of the named code fails, the bank code is still replaced
// but the BIC and rule are kept.
bool FindRangeBankCode(DerivationState& s) {
  DerivationResult& res = s.result;
  const std::int64_t a = StrToNum(res.EnteredAccount.view());
  RuleRecord start = NewRuleRecord();
  start.BankCode.set(10000000);
  bool found = false;
  ScanByPrefix(*s.ctx.data, 1, RefRecordKey(ToRefRecord(start), 1), 1, [&](const RefRecord& ref) {
    const RuleRecord r = ToRuleRecord(ref);
    if ((r.RuleFlags.get() & kRfRangeBank) == 0 || a < r.AccountFrom.get() || a > r.AccountTo.get()) return true;
    s.Explain([&] { return s.Say({"range record ", "Bereichsdatensatz "}) + Describe(s, r); });
    res.BankCode.assign(BankCodeText(s.ctx.country, r.NewBankCode.get()));
    if (s.Lookup(res.BankCode.view())) {
      res.Bic.assign(s.bank.Bic.view());
      res.Rule.set(s.bank.IbanRule.get());
    }
    s.Set(kBankCodeReplaced, {"the account range names a replacement bank code",
                              "der Kontobereich nennt eine Ersatz-Bankleitzahl"});
    s.Clear(kBankDeletedMark | kBankDeleted, {"the account range names the bank code",
                                              "der Kontobereich bestimmt die Bankleitzahl"});
    if (res.EnteredBankCode.view() != res.BankCode.view())
      s.Set(kBankCodeDiffers, {"range bank code differs", "die Bankleitzahl des Kontobereichs weicht ab"});
    found = true;
    return false;
  });
  return found;
}

// Every matching record of the method adds its instructions, so several records accumulate flags.
// The mask keeps out kRfMethod13Shift and kRfNoMethodRules. Records with method code "ZZ" are
// skipped.
void ApplyMethodRules(DerivationState& s) {
  if (s.rulesDecided) {
    s.Explain([&] {
      return s.Say({"method rules skipped: a rule record decided the account",
                    "Verfahrensregeln \xfc" "bersprungen: ein Regeldatensatz hat \xfc" "ber das Konto entschieden"});
    });
    return;
  }
  RuleRecord start = NewRuleRecord();
  start.MethodCode.assign(s.methodCode);
  ScanByPrefix(*s.ctx.data, 2, RefRecordKey(ToRefRecord(start), 2), 3, [&](const RefRecord& ref) {
    const RuleRecord r = ToRuleRecord(ref);
    if (r.MethodCode.view() == "ZZ" || !MatchesAccount(s, r)) return true;
    s.Explain([&] { return s.Say({"method rule matches: ", "Verfahrensregel trifft zu: "}) + Describe(s, r); });
    if (s.maxLength == 0 && r.MaxLength != 0) s.maxLength = r.MaxLength;
    if (s.minLength == 0 && r.MinLength != 0) s.minLength = r.MinLength;
    s.result.SetRuleFlags(r.RuleFlags.get() & kMethodRuleInstructions);
    if ((r.RuleFlags.get() & kRfInvalid) != 0) {
      s.Set(kAccountInvalid, {"method rule declares the account invalid",
                              "Verfahrensregel erkl\xe4rt das Konto f\xfcr ung\xfcltig"});
      s.checkValue = kCheckInvalid;
    }
    return true;
  });
}

// The order of the steps matters, because each step sees the working account left by the one
// before. adopt sets checkValue to kCheckValid, so once any step adopts, every later step that
// needs kCheckBoth is skipped.
void ApplyAccountAdjustments(DerivationState& s) {
  DerivationResult& res = s.result;
  const auto has = [&](std::uint64_t f) { return res.HasRuleFlag(f); };
  const auto adopt = [&](const char* why) {
    s.checkValue = kCheckValid;
    res.Account.assign(s.workingAccount);
    s.Explain([&] { return std::string(why) + s.Say({": account ", ": Konto "}) + Quoted(s.workingAccount); });
  };
  // Always restarts from the entered account. It shifts only when the first `places` characters
  // are zeros: "0012345678" with 2 gives "1234567800". Otherwise the working account is left as
  // the entered account and nothing is adopted.
  const auto shiftEntered = [&](std::size_t places, const char* why) {
    s.workingAccount = s.enteredAccount;
    if (BeginsWithZeros(s.workingAccount, places)) {
      s.workingAccount = ShiftedBy(s.workingAccount, places);
      s.accountChanged = true;
      adopt(why);
      return true;
    }
    return false;
  };

  if (has(kRfSubUseEntered) && s.checkValue == kCheckBoth) {
    s.workingAccount = s.enteredAccount;
    s.accountChanged = false;
    adopt("RfSubUseEntered");
  }
  // Needs method "13", check detail 2 or 3, the given 8-character BIC prefix, and a result account
  // value below 100000000. It then shifts by 2 without testing for leading zeros.
  if (has(kRfMethod13Shift) && res.MethodCode.view() == "13" &&
      (res.CheckDetail == 2 || res.CheckDetail == 3) && UpperStr(Cut(res.Bic.view(), 8)) == "ESSEDE5F" &&
      StrToNum(res.Account.view()) < 100000000) {
    s.workingAccount = ShiftedBy(s.enteredAccount, 2);
    s.accountChanged = true;
    adopt("RfMethod13Shift");
  }
  if (has(kRfUseEntered)) {
    s.accountChanged = false;
    s.workingAccount = s.enteredAccount;
    adopt("RfUseEntered");
  }
  if (has(kRfSubShift2) && s.checkValue == kCheckBoth) shiftEntered(2, "RfSubShift2");
  // ended00 is measured on the working account before it is reset, and the shift is applied to the
  // entered account only if that earlier working account did not end in "00".
  if (has(kRfSubShift2Unless00) && s.checkValue == kCheckBoth) {
    const bool ended00 = EndsWith00(s.workingAccount);
    s.workingAccount = s.enteredAccount;
    if (BeginsWithZeros(s.workingAccount, 2) && !ended00) {
      s.workingAccount = ShiftedBy(s.workingAccount, 2);
      s.accountChanged = true;
      adopt("RfSubShift2Unless00");
      s.Clear(kAccountAmbiguous, {"RfSubShift2Unless00", "RfSubShift2Unless00"});
      s.Set(kAccountShifted, {"RfSubShift2Unless00 shifted the account", "RfSubShift2Unless00 hat das Konto verschoben"});
    }
  }
  if (has(kRfSubKeepIf00) && s.checkValue == kCheckBoth && EndsWith00(s.workingAccount)) {
    s.workingAccount = s.enteredAccount;
    adopt("RfSubKeepIf00");
    s.Clear(kAccountAmbiguous, {"RfSubKeepIf00", "RfSubKeepIf00"});
    s.Set(kEnteredAccountKept, {"RfSubKeepIf00 kept the entered account", "RfSubKeepIf00 beh\xe4lt das eingegebene Konto"});
  }
  if (has(kRfSubKeep) && s.checkValue == kCheckBoth) {
    s.workingAccount = s.enteredAccount;
    adopt("RfSubKeep");
    s.Clear(kAccountAmbiguous, {"RfSubKeep", "RfSubKeep"});
    s.Set(kEnteredAccountKept, {"RfSubKeep kept the entered account", "RfSubKeep beh\xe4lt das eingegebene Konto"});
  }
  if (has(kRfSubShift3) && s.checkValue == kCheckBoth) shiftEntered(3, "RfSubShift3");
  if (has(kRfShift2)) shiftEntered(2, "RfShift2");
  if (has(kRfShift3)) shiftEntered(3, "RfShift3");
  // The last two steps adopt nothing; they only clear accountChanged and set their flag.
  if (has(kRfInvalid)) {
    s.accountChanged = false;
    s.Set(kAccountInvalid, {"RfInvalid", "RfInvalid"});
  }
  if (has(kRfMarkSubAccount)) {
    s.accountChanged = false;
    s.Set(kAccountAmbiguous, {"RfMarkSubAccount", "RfMarkSubAccount"});
  }
}

// Leading zeros are stripped only up to the last two characters, so n is at least 2: "0000000000"
// gives 2, while SignificantLength gives 0 for it; "0000012345" gives 5. A bound of zero means no
// bound on that side.
void CheckAccountLength(DerivationState& s) {
  const std::string a = AccountTo10(s.result.Account.view());
  std::size_t first = 0;
  while (first < a.size() - 2 && a[first] == '0') ++first;
  const int n = static_cast<int>(a.size() - first);
  if ((s.minLength != 0 && s.minLength > n) || (s.maxLength != 0 && s.maxLength < n))
    s.Set(kAccountInvalid, {"the account's significant length is outside the rule records' bounds",
                            "die L\xe4nge des Kontos ohne f\xfchrende Nullen liegt au\xdf" "erhalb der Grenzen der Regeldatens\xe4tze"});
}

}  // namespace tessaro
