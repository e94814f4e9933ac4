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

std::string Quoted(std::string_view text) { return Cat("\"", text, "\""); }

void DerivationState::Set(std::uint64_t bits, const char* why) {
  if (Tracing()) {
    for (const std::string& name : BitNames(bits & ~result.status(), kStatusBitNames))
      Trace(Cat("status ", name, " set: ", why));
  }
  result.SetStatus(bits);
}

void DerivationState::Clear(std::uint64_t bits, const char* why) {
  if (Tracing()) {
    for (const std::string& name : BitNames(bits & result.status(), kStatusBitNames))
      Trace(Cat("status ", name, " cleared: ", why));
  }
  result.ClearStatus(bits);
}

bool DerivationState::Lookup(std::string_view code) {
  if (ctx.data == nullptr) {
    Trace(Cat("bank ", Quoted(code), ": no bank data"));
    return false;
  }
  // The lookup uses at most 8 characters; the buffer already holds the answer for the same ones.
  const std::string_view used = Cut(code, 8);
  bool found = false;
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
      const std::int32_t successor = bank.SuccessorBankCode.get();
      Trace(Cat("bank ", Quoted(code), " found: ", bank.ShortName.view(), ", method ", bank.MethodCode.view(),
                ", BIC ", Quoted(bank.Bic.view()), ", IBAN rule ", std::to_string(bank.IbanRule.get()),
                successor > 9999999 ? Cat(", successor ", std::to_string(successor)) : std::string(),
                bank.DeletionFlag != 0 ? ", marked for deletion" : "", bank.ChangeCode == 'D' ? ", change code D" : ""));
    } else {
      Trace(Cat("bank ", Quoted(code), " not found"));
    }
  }
  return found;
}

int DerivationState::Check(int method, int rule, std::string_view bankCode, std::string& account,
                           std::string_view why) {
  std::string before;
  if (Tracing()) before = account;
  lastCheck = CheckContext{};
  const int value = CheckAccount(lastCheck, method, rule, bankCode, account);
  if (Tracing()) {
    std::string code = method >= 0 ? MethodCodeFromNumber(method) : "none";
    if (code.empty()) code = std::to_string(method);
    std::string text = Cat(why, ": method ", code, " on ", Quoted(before), " gives ", std::to_string(value));
    if (account != before) text += Cat(", account now ", Quoted(account));
    if (lastCheck.lastCheckDetail != 0) text += Cat(", detail ", std::to_string(lastCheck.lastCheckDetail));
    if (lastCheck.methodFlags != 0) text += Cat(", method flags ", std::to_string(lastCheck.methodFlags));
    Trace(std::move(text));
  }
  return value;
}

namespace {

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
    ctx.bank = BankRecord{};
  }
  result.Iban.assign(BuildIban(austria, bankCode, account));
  if (ctx.trace != nullptr) {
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
  if (!accountEntry) s.workingAccount = std::string(TrimView(accountText));
  s.startAccount = s.enteredAccount = s.recheckAccount = s.workingAccount;
  s.enteredValue = accountEntry ? StrToNum(s.workingAccount) : 0;

  ClearResult(r);
  r.EnteredAccount.assign(s.workingAccount);
  r.Account.assign(s.workingAccount);
  r.EnteredBankCode.assign(s.enteredBankCode);
  s.Explain([&] { return Cat("entered bank code ", Quoted(TrimView(bankCodeText)), ", account ", Quoted(s.workingAccount)); });

  if (!bankCodeEntry) {
    s.Set(kBankUnknown, "the entered bank code has more than 8 characters or a non-digit");
  } else if (s.Lookup(s.enteredBankCode)) {
    const BankRecord& b = s.bank;
    r.BankCode.assign(BankCodeText(s.ctx.country, b.BankCode.get()));
    r.EnteredRule.set(b.IbanRule.get());
    r.Rule.set(b.IbanRule.get());
    s.methodNumber = b.MethodNumber.get();
    s.methodCode = b.MethodCode.str();
    s.ibanRule = b.IbanRule.get();
    s.deletionFlag = b.DeletionFlag != 0;
    const std::int32_t successor = b.SuccessorBankCode.get();
    if (successor > 9999999) {
      r.BankCode.assign(BankCodeText(s.ctx.country, successor));
      s.Set(kSuccessorUsed, "the directory names a successor bank code");
    }
    if (b.DeletionFlag != 0 && successor == 0) s.Set(kBankDeleted, "the bank code is being deleted without successor");
    if (b.ChangeCode == 'D' && successor == 0) s.Set(kBankDeletedMark, "the entry carries the change code D");
  } else {
    s.Set(kBankUnknown, "the entered bank code is not in the directory");
  }

  if (s.Lookup(r.BankCode.view())) {
    r.DirectoryBic.assign(s.bank.Bic.view());
    r.Bic.assign(s.bank.Bic.view());
    r.Rule.set(s.bank.IbanRule.get());
  }
  if (s.bank.IbanRule.get() == 1) {
    s.Set(kNoIban, "the bank's IBAN rule 1 forbids IBANs");
    return false;
  }
  if (!accountEntry) {
    s.Set(kAccountInvalid, "the entered account holds a non-digit or more than 10 digits");
    return false;
  }
  r.MethodCode.assign(s.methodCode);
  s.checkValue = s.Check(s.methodNumber, s.ibanRule, s.enteredBankCode, s.workingAccount, "account check");
  return true;
}

// Step 8: the walks over the rule records: bank code patterns, the bank code, the IBAN rule.
void WalkRuleRecords(DerivationState& s) {
  BankData& data = *s.ctx.data;
  const std::string patternKey{static_cast<char>(kRuleRecordType), '?'};
  ScanByPrefix(data, 3, patternKey, 2, [&](const RefRecord& ref) {
    const RuleRecord rec = ToRuleRecord(ref);
    std::string_view pattern = rec.BankCodePattern.view();
    if (pattern.size() > 1) pattern.remove_prefix(1);
    if (!MatchBankCodePattern(s.enteredBankCode, pattern)) return true;
    return ApplyRuleRecord(s, rec, true, "pattern record") == Walk::kContinue;
  });

  const std::string byCode = RuleRecordBankCodeKey(static_cast<std::int32_t>(StrToNum(s.enteredBankCode)));
  ScanByPrefix(data, 1, byCode, 9, [&](const RefRecord& ref) {
    return ApplyRuleRecord(s, ToRuleRecord(ref), false, "bank code record") == Walk::kContinue;
  });

  ScanByPrefix(data, 4, RuleRecordIbanRuleKey(s.ibanRule), 3, [&](const RefRecord& ref) {
    return ApplyRuleRecord(s, ToRuleRecord(ref), true, "rule number record") == Walk::kContinue;
  });
}

void DeriveGermany(DerivationState& s, std::string_view bankCodeText, std::string_view accountText) {
  DerivationResult& r = s.result;
  if (!LookUpAndCheck(s, bankCodeText, accountText)) return;
  const bool referenceDb = s.ctx.data != nullptr && s.ctx.data->Open();
  if (referenceDb) WalkRuleRecords(s);

  s.checkValue = ApplyCodedRule(s, s.ibanRule, s.methodNumber, s.enteredBankCode, s.checkValue);
  if (r.status() == kNoIban) return;

  r.Account.assign(s.workingAccount);
  if (s.checkValue < 0) s.Set(kAccountInvalid, "the account failed its check");
  r.CheckDetail = s.lastCheck.lastCheckDetail;
  if (StrToNum(r.BankCode.view()) < 10000000) s.Set(kBankUnknown, "the bank code used is below 10000000");

  std::string bic = std::string(Cut(TrimStr(r.Bic.view()), 11));
  if (bic.size() != 8 && bic.size() != 11) s.Set(kBicMissing, "the BIC has neither 8 nor 11 characters");
  if (bic.size() == 8) bic += "XXX";
  r.Bic.assign(bic);
  if (s.checkValue < 0) return;
  if (s.checkValue == kCheckExtended) s.accountChanged = true;

  if (referenceDb) ApplyMethodRules(s);
  ApplyAccountAdjustments(s);
  CheckAccountLength(s);
  if (r.Has(kAccountInvalid)) return;
  if (s.checkValue == kCheckBoth && !s.accountChanged)
    s.Set(kAccountAmbiguous, "the account is valid as entered and in its extended form");

  r.Iban.assign(BuildIban(s.ctx.country, r.BankCode.view(), s.workingAccount));
  s.recheckAccount = s.workingAccount;
  s.Explain([&] {
    return Cat("IBAN ", r.Iban.view(), " formed from bank code ", Quoted(r.BankCode.view()), " and account ",
               Quoted(s.workingAccount));
  });

  if (!r.HasRuleFlag(kRfNoCheck)) {
    if (s.Lookup(r.BankCode.view())) {
      s.methodNumber = s.bank.MethodNumber.get();
      r.Rule.set(s.ibanRule);
    }
    r.MethodCode.assign(s.bank.MethodCode.view());
    s.checkValue = s.Check(s.methodNumber, s.ibanRule, s.enteredBankCode, s.recheckAccount, "final account check");
    r.CheckDetail = s.lastCheck.lastCheckDetail;
  } else {
    s.Explain([&] { return "final account check skipped: RfNoCheck"; });
  }

  if (s.checkValue < 0) s.Set(kAccountInvalid, "the final account check failed");
  if (s.accountChanged) s.Set(kAccountChanged, "a rule changed the account");
  r.Account.assign(s.workingAccount);
}

}  // namespace

void DeriveIban(DeriveContext& ctx, std::string_view bankCode, std::string_view account, DerivationResult& result) {
  if (ctx.country.homeCountry == kHomeAustria) {
    DeriveAustria(ctx, bankCode, account, result);
  } else {
    DerivationState s(ctx, result);
    DeriveGermany(s, bankCode, account);
    ctx.bank = s.bank;
    // No IBAN leaves a derivation that forbids it, rejects the account or does not know the
    // bank, whatever steps ran before.
    if (result.Has(kNoIban | kAccountInvalid | kBankUnknown) && result.Iban.length != 0) {
      s.Explain([&] { return "IBAN withdrawn: NoIban, AccountInvalid or BankUnknown is set"; });
      result.Iban.assign("");
    }
  }
  result.ResultCode.assign(ResultCodeFromStatus(result.status()));
  if (ctx.trace != nullptr) ctx.trace->Step(Cat("result code ", result.ResultCode.view()));
}

}  // namespace tessaro
