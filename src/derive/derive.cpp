/*
 * Derives an IBAN from an entered bank code and account and fills the stored result, with an
 * optional two-language trace of the steps. DeriveIban sends Austrian entries to a short path that
 * only looks up the BIC and builds the IBAN; German ones run through a DerivationState: lookups
 * and the first account check, the rule record walks, the coded rule, BIC and account adjustments,
 * the IBAN and a final check. The state's single bank buffer serves each lookup and is copied to
 * the context at the end; the result code comes from the status bits for both countries.
 */
#include "derive/derive.hpp"

#include "bankdir/bank_data.hpp"
#include "bankdir/keys.hpp"
#include "bankdir/lookups.hpp"
#include "derive/coded_rules.hpp"
#include "derive/derivation_state.hpp"
#include "derive/rule_records.hpp"
#include "iban/iban.hpp"
#include "support/digits.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

// The quotes are added without escaping any quote inside the text.
std::string Quoted(std::string_view text) { return Cat("\"", text, "\""); }

namespace {

// What an answer of the account check means, for the German explanation.
const char* CheckValueInGerman(int value) {
  switch (value) {
    case kCheckValid: return "g\xfcltig";
    case kCheckExtended: return "g\xfcltig in erweiterter Form";
    case kCheckBoth: return "g\xfcltig wie eingegeben und erweitert";
    default: return value < 0 ? "ung\xfcltig" : "unbekannte Antwort";
  }
}

}  // namespace

// Only bits not yet set are traced, so setting a bit twice adds one trace step; the bits are set
// either way.
void DerivationState::Set(std::uint64_t bits, const Says& why) {
  if (Tracing()) {
    for (const std::string& name : BitNames(bits & ~result.status(), kStatusBitNames))
      Trace(German() ? Cat("Status ", name, " gesetzt: ", why.german) : Cat("status ", name, " set: ", why.english));
  }
  result.SetStatus(bits);
}

// Only bits currently set are traced as cleared.
void DerivationState::Clear(std::uint64_t bits, const Says& why) {
  if (Tracing()) {
    for (const std::string& name : BitNames(bits & result.status(), kStatusBitNames))
      Trace(German() ? Cat("Status ", name, " gel\xf6scht: ", why.german)
                     : Cat("status ", name, " cleared: ", why.english));
  }
  result.ClearStatus(bits);
}

bool DerivationState::Lookup(std::string_view code) {
  if (ctx.data == nullptr) {
    Trace(Cat(Say({"bank ", "Bankleitzahl "}), Quoted(code), Say({": no bank data", ": keine Bankdaten"})));
    return false;
  }
  // The lookup uses at most 8 characters; the buffer already holds the answer for the same ones.
  const std::string_view used = Cut(code, 8);
  bool found = false;
  // A hit needs a remembered lookup of the very same cut text; any other text calls FindBank and
  // replaces what is remembered.
  if (bankHeld && bankHolds.view() == used) {
    found = bankFound;
  } else {
    found = FindBank(*ctx.data, ctx.country, used, bank);
    // An unavailable data set leaves the buffer as it was: nothing to remember then.
    bankHeld = ctx.data->Open();
    bankHolds.assign(used);
    bankFound = found;
  }
  if (Tracing()) {
    if (found) {
      // A successor is shown only with eight digits, the same test that makes LookUpAndCheck use
      // it.
      const std::int32_t successor = bank.SuccessorBankCode.get();
      Trace(Cat(Say({"bank ", "Bankleitzahl "}), Quoted(code), Say({" found: ", " gefunden: "}), bank.ShortName.view(),
                Say({", method ", ", Pr\xfc" "fverfahren "}), bank.MethodCode.view(), ", BIC ", Quoted(bank.Bic.view()),
                Say({", IBAN rule ", ", IBAN-Regel "}), std::to_string(bank.IbanRule.get()),
                successor > 9999999 ? Cat(Say({", successor ", ", Nachfolger "}), std::to_string(successor))
                                    : std::string(),
                bank.DeletionFlag != 0 ? Say({", marked for deletion", ", zur L\xf6schung vorgesehen"}) : "",
                bank.ChangeCode == 'D' ? Say({", change code D", ", \xc4nderungskennzeichen D"}) : ""));
    } else {
      Trace(Cat(Say({"bank ", "Bankleitzahl "}), Quoted(code), Say({" not found", " nicht gefunden"})));
    }
  }
  return found;
}

int DerivationState::Check(int method, int rule, std::string_view bankCode, std::string& account,
                           const Says& why) {
  std::string before;
  // The copy is made only when tracing, to report whether CheckAccount rewrote the account.
  if (Tracing()) before = account;
  // Reset so that detail and method flags of an earlier check cannot show in this one; the coded
  // rules read methodFlags from here.
  lastCheck = CheckContext{};
  const int value = CheckAccount(lastCheck, method, rule, bankCode, account);
  if (Tracing()) {
    // A negative method prints as none, a number without a code as the number itself.
    std::string code = method >= 0 ? MethodCodeFromNumber(method) : Say({"none", "keines"});
    if (code.empty()) code = std::to_string(method);
    std::string text = Cat(Say(why), Say({": method ", ": Pr\xfc" "fverfahren "}), code, Say({" on ", " auf "}),
                           Quoted(before), Say({" gives ", " ergibt "}), std::to_string(value));
    // A reader of the dialog cannot be expected to know what the answers -1 to 50 mean.
    if (German()) text += Cat(" (", CheckValueInGerman(value), ")");
    if (account != before) text += Cat(Say({", account now ", ", Konto jetzt "}), Quoted(account));
    if (lastCheck.lastCheckDetail != 0)
      text += Cat(Say({", detail ", ", Detail "}), std::to_string(lastCheck.lastCheckDetail));
    if (lastCheck.methodFlags != 0)
      text += Cat(Say({", method flags ", ", Verfahrenskennzeichen "}), std::to_string(lastCheck.methodFlags));
    Trace(std::move(text));
  }
  return value;
}

namespace {

// No account check, rule or status bit runs here, so the result code ends as 00 even when the bank
// is unknown; only the BIC depends on the lookup, and the IBAN is built either way.
void DeriveAustria(DeriveContext& ctx, std::string_view bankCodeText, std::string_view accountText,
                   DerivationResult& result) {
  const std::string bankCode(Cut(CutLeadingZerosPad5(bankCodeText), 8));
  const std::string account = AccountTo11(accountText);
  ClearResult(result);
  result.EnteredAccount.assign(account);
  result.Account.assign(account);
  result.EnteredBankCode.assign(bankCode);
  result.BankCode.assign(bankCode);
  CountryContext austria{kHomeAustria};
  const bool found = ctx.data != nullptr && FindBank(*ctx.data, austria, bankCode, ctx.bank);
  if (found) {
    result.DirectoryBic.assign(ctx.bank.Bic.view());
    result.Bic.assign(ctx.bank.Bic.view());
  } else {
    // The context's record is emptied, so a caller never reads the record of an earlier or failed
    // lookup.
    ctx.bank = BankRecord{};
  }
  result.Iban.assign(BuildIban(austria, bankCode, account));
  if (ctx.trace != nullptr && ctx.trace->Language() == TraceLanguage::kGerman) {
    ctx.trace->Step(Cat("\xd6sterreichische Bankleitzahl ", Quoted(bankCode),
                        found ? Cat(" gefunden, BIC ", Quoted(result.Bic.view())) : std::string(" nicht gefunden: kein BIC")));
    ctx.trace->Step(Cat("IBAN ", result.Iban.view(), " aus Bankleitzahl und Konto ", Quoted(account), " gebildet"));
  } else if (ctx.trace != nullptr) {
    ctx.trace->Step(Cat("Austrian bank code ", Quoted(bankCode),
                        found ? Cat(" found, BIC ", Quoted(result.Bic.view())) : std::string(" not found: no BIC")));
    ctx.trace->Step(Cat("IBAN ", result.Iban.view(), " formed from bank code and account ", Quoted(account)));
  }
}

// Steps 1 to 7: lookups and the first account check. False when the derivation ends here: the
// bank forbids every IBAN, or the entered account cannot be an account at all.
bool LookUpAndCheck(DerivationState& s, std::string_view bankCodeText, std::string_view accountText) {
  DerivationResult& r = s.result;
  // A bank code or account that cannot be meant is refused as entered: cutting "100700001" to
  // "10070000" or "12345678970" to "1234567897" would answer for somebody else's account.
  const bool bankCodeEntry = IsBankCodeEntry(bankCodeText);
  s.enteredBankCode = bankCodeEntry ? std::string(TrimView(bankCodeText)) : std::string();
  const bool accountEntry = AccountEntryTo10(accountText, s.workingAccount);
  // An account that is no entry is kept trimmed as typed, so result and trace show what was
  // entered; its enteredValue stays 0.
  if (!accountEntry) s.workingAccount = std::string(TrimView(accountText));
  s.startAccount = s.enteredAccount = s.recheckAccount = s.workingAccount;
  s.enteredValue = accountEntry ? StrToNum(s.workingAccount) : 0;

  // Cleared only after the state holds the normalised texts, which are then copied into the
  // result.
  ClearResult(r);
  r.EnteredAccount.assign(s.workingAccount);
  r.Account.assign(s.workingAccount);
  r.EnteredBankCode.assign(s.enteredBankCode);
  s.Explain([&] {
    return Cat(s.Say({"entered bank code ", "eingegebene Bankleitzahl "}), Quoted(TrimView(bankCodeText)),
               s.Say({", account ", ", Konto "}), Quoted(s.workingAccount));
  });

  if (!bankCodeEntry) {
    s.Set(kBankUnknown, {"the entered bank code has more than 8 characters or a non-digit",
                         "die eingegebene Bankleitzahl hat mehr als 8 Zeichen oder eine Nicht-Ziffer"});
  } else if (s.Lookup(s.enteredBankCode)) {
    const BankRecord& b = s.bank;
    // The bank code used is the directory's own number as text, not the entered text.
    r.BankCode.assign(BankCodeText(s.ctx.country, b.BankCode.get()));
    r.EnteredRule.set(b.IbanRule.get());
    r.Rule.set(b.IbanRule.get());
    s.methodNumber = b.MethodNumber.get();
    s.methodCode = b.MethodCode.str();
    s.ibanRule = b.IbanRule.get();
    s.deletionFlag = b.DeletionFlag != 0;
    const std::int32_t successor = b.SuccessorBankCode.get();
    // A successor counts only with eight digits; it replaces the bank code used, while the entered
    // bank's method and rule stay in the state.
    if (successor > 9999999) {
      r.BankCode.assign(BankCodeText(s.ctx.country, successor));
      s.Set(kSuccessorUsed, {"the directory names a successor bank code",
                             "das Verzeichnis nennt eine Nachfolge-Bankleitzahl"});
    }
    if (b.DeletionFlag != 0 && successor == 0)
      s.Set(kBankDeleted, {"the bank code is being deleted without successor",
                           "die Bankleitzahl wird ohne Nachfolger gel\xf6scht"});
    if (b.ChangeCode == 'D' && successor == 0)
      s.Set(kBankDeletedMark, {"the entry carries the change code D",
                               "der Eintrag tr\xe4gt das \xc4nderungskennzeichen D"});
  } else {
    s.Set(kBankUnknown, {"the entered bank code is not in the directory",
                         "die eingegebene Bankleitzahl steht nicht im Verzeichnis"});
  }

  // The second lookup is for the bank code used; without a successor it normally repeats the first
  // text and is answered from the buffer. Its record supplies the BIC and the stored Rule.
  if (s.Lookup(r.BankCode.view())) {
    r.DirectoryBic.assign(s.bank.Bic.view());
    r.Bic.assign(s.bank.Bic.view());
    r.Rule.set(s.bank.IbanRule.get());
  }
  // Read from the buffer after that lookup, so a successor's rule 1 also forbids the IBAN.
  if (s.bank.IbanRule.get() == 1) {
    s.Set(kNoIban, {"the bank's IBAN rule 1 forbids IBANs", "die IBAN-Regel 1 der Bank verbietet IBANs"});
    return false;
  }
  if (!accountEntry) {
    s.Set(kAccountInvalid, {"the entered account holds a non-digit or more than 10 digits",
                            "das eingegebene Konto enth\xe4lt eine Nicht-Ziffer oder mehr als 10 Ziffern"});
    return false;
  }
  r.MethodCode.assign(s.methodCode);
  // Uses the entered bank's method and rule and may rewrite workingAccount into its extended form.
  s.checkValue = s.Check(s.methodNumber, s.ibanRule, s.enteredBankCode, s.workingAccount,
                         {"account check", "Kontopr\xfc" "fung"});
  return true;
}

// Step 8: the walks over the rule records: bank code patterns, the bank code, the IBAN rule.
void WalkRuleRecords(DerivationState& s) {
  // The three scans run in this order; an answer other than kContinue stops only the scan it came
  // from, and the next scan still runs.
  BankData& data = *s.ctx.data;
  const std::string patternKey{static_cast<char>(kRuleRecordType), '?'};
  ScanByPrefix(data, 3, patternKey, 2, [&](const RefRecord& ref) {
    const RuleRecord rec = ToRuleRecord(ref);
    std::string_view pattern = rec.BankCodePattern.view();
    if (pattern.size() > 1) pattern.remove_prefix(1);
    if (!MatchBankCodePattern(s.enteredBankCode, pattern)) return true;
    return ApplyRuleRecord(s, rec, true, {"pattern record", "Muster-Datensatz"}) == Walk::kContinue;
  });

  // Bank code records are keyed by the entered code's numeric value.
  const std::string byCode = RuleRecordBankCodeKey(static_cast<std::int32_t>(StrToNum(s.enteredBankCode)));
  ScanByPrefix(data, 1, byCode, 9, [&](const RefRecord& ref) {
    return ApplyRuleRecord(s, ToRuleRecord(ref), false, {"bank code record", "Bankleitzahl-Datensatz"}) == Walk::kContinue;
  });

  ScanByPrefix(data, 4, RuleRecordIbanRuleKey(s.ibanRule), 3, [&](const RefRecord& ref) {
    return ApplyRuleRecord(s, ToRuleRecord(ref), true, {"rule number record", "Regelnummer-Datensatz"}) == Walk::kContinue;
  });
}

void DeriveGermany(DerivationState& s, std::string_view bankCodeText, std::string_view accountText) {
  DerivationResult& r = s.result;
  if (!LookUpAndCheck(s, bankCodeText, accountText)) return;
  // The rule records need an open data set; the coded rule below runs either way.
  const bool referenceDb = s.ctx.data != nullptr && s.ctx.data->Open();
  if (referenceDb) WalkRuleRecords(s);

  s.checkValue = ApplyCodedRule(s, s.ibanRule, s.methodNumber, s.enteredBankCode, s.checkValue);
  // Only a status of exactly NoIban ends here; with other bits also set the steps go on, and
  // DeriveIban withdraws any IBAN at the end.
  if (r.status() == kNoIban) return;

  r.Account.assign(s.workingAccount);
  if (s.checkValue < 0)
    s.Set(kAccountInvalid, {"the account failed its check", "das Konto besteht seine Pr\xfc" "fung nicht"});
  r.CheckDetail = s.lastCheck.lastCheckDetail;
  if (StrToNum(r.BankCode.view()) < 10000000)
    s.Set(kBankUnknown, {"the bank code used is below 10000000", "die verwendete Bankleitzahl liegt unter 10000000"});

  // Trimmed, cut to 11, and an 8-character BIC padded: ABCDDEFF becomes ABCDDEFFXXX. This runs
  // even for an account that failed its check.
  std::string bic = std::string(Cut(TrimStr(r.Bic.view()), 11));
  if (bic.size() != 8 && bic.size() != 11)
    s.Set(kBicMissing, {"the BIC has neither 8 nor 11 characters", "der BIC hat weder 8 noch 11 Zeichen"});
  if (bic.size() == 8) bic += "XXX";
  r.Bic.assign(bic);
  if (s.checkValue < 0) return;
  // An extended answer means the check itself changed the account, which later sets
  // AccountChanged.
  if (s.checkValue == kCheckExtended) s.accountChanged = true;

  // The adjustments and length check run even without an open data set.
  if (referenceDb) ApplyMethodRules(s);
  ApplyAccountAdjustments(s);
  CheckAccountLength(s);
  if (r.Has(kAccountInvalid)) return;
  if (s.checkValue == kCheckBoth && !s.accountChanged)
    s.Set(kAccountAmbiguous, {"the account is valid as entered and in its extended form",
                              "das Konto ist wie eingegeben und in seiner erweiterten Form g\xfcltig"});

  r.Iban.assign(BuildIban(s.ctx.country, r.BankCode.view(), s.workingAccount));
  // The final check gets its own copy, since Check may rewrite the account it is given while
  // workingAccount must stay as used in the IBAN.
  s.recheckAccount = s.workingAccount;
  s.Explain([&] {
    if (s.German())
      return Cat("IBAN ", r.Iban.view(), " aus Bankleitzahl ", Quoted(r.BankCode.view()), " und Konto ",
                 Quoted(s.workingAccount), " gebildet");
    return Cat("IBAN ", r.Iban.view(), " formed from bank code ", Quoted(r.BankCode.view()), " and account ",
               Quoted(s.workingAccount));
  });

  if (!r.HasRuleFlag(kRfNoCheck)) {
    // When the bank code used is not found, the entered bank's method number stays, but MethodCode
    // still comes from the buffer.
    if (s.Lookup(r.BankCode.view())) {
      s.methodNumber = s.bank.MethodNumber.get();
      // Rule takes the number passed to ApplyCodedRule in place of the used bank's rule stored
      // after the second lookup.
      r.Rule.set(s.ibanRule);
    }
    r.MethodCode.assign(s.bank.MethodCode.view());
    s.checkValue = s.Check(s.methodNumber, s.ibanRule, s.enteredBankCode, s.recheckAccount,
                           {"final account check", "abschlie\xdf" "ende Kontopr\xfc" "fung"});
    r.CheckDetail = s.lastCheck.lastCheckDetail;
  } else {
    s.Explain([&] {
      return s.Say({"final account check skipped: RfNoCheck", "abschlie\xdf" "ende Kontopr\xfc" "fung entf\xe4llt: RfNoCheck"});
    });
  }

  // A failure here also makes DeriveIban withdraw the IBAN just built.
  if (s.checkValue < 0)
    s.Set(kAccountInvalid, {"the final account check failed", "die abschlie\xdf" "ende Kontopr\xfc" "fung schl\xe4gt fehl"});
  if (s.accountChanged) s.Set(kAccountChanged, {"a rule changed the account", "eine Regel hat das Konto ge\xe4ndert"});
  r.Account.assign(s.workingAccount);
}

}  // namespace

void DeriveIban(DeriveContext& ctx, std::string_view bankCode, std::string_view account, DerivationResult& result) {
  if (ctx.country.homeCountry == kHomeAustria) {
    DeriveAustria(ctx, bankCode, account, result);
  } else {
    DerivationState s(ctx, result);
    DeriveGermany(s, bankCode, account);
    // The caller's context receives what the derivation's buffer holds after its last lookup.
    ctx.bank = s.bank;
    // No IBAN leaves a derivation that forbids it, rejects the account or does not know the
    // bank, whatever steps ran before.
    if (result.Has(kNoIban | kAccountInvalid | kBankUnknown) && result.Iban.length != 0) {
      // Reached only when an IBAN was built, so the trace never announces withdrawing an empty
      // one.
      s.Explain([&] {
        return s.Say({"IBAN withdrawn: NoIban, AccountInvalid or BankUnknown is set",
                      "IBAN zur\xfc" "ckgenommen: NoIban, AccountInvalid oder BankUnknown ist gesetzt"});
      });
      result.Iban.assign("");
    }
  }
  result.ResultCode.assign(ResultCodeFromStatus(result.status()));
  if (ctx.trace != nullptr)
    ctx.trace->Step(Cat(ctx.trace->Language() == TraceLanguage::kGerman ? "Ergebniscode " : "result code ",
                        result.ResultCode.view()));
}

}  // namespace tessaro
