/*
 * Carries out the IBAN rules written as code: ApplyCodedRule picks a branch by the rule number,
 * may rewrite the working account, bank code, BIC, status, rule flags and check detail, and
 * returns the check value the derivation goes on with. Every account change goes through
 * SetAccount, which explains it and keeps enteredValue in step with workingAccount. Rule 52, the
 * 92-to-99 branch of rule 49, the non-1116 branch of rule 9 and every rule number without a branch
 * of its own end in Tail, the adjustments tied to a few entered bank codes; the other branches
 * return without it.
 */
#include "derive/coded_rules.hpp"

#include "derive/rule_records.hpp"
#include "support/digits.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Every change of the working account here also updates the entered account's value.
void SetAccount(DerivationState& s, std::string account, const Says& rule) {
  // The explanation runs before the assignment below, so it quotes the old account next to the new
  // one; with the assignment first it would show the new account twice.
  s.Explain([&] {
    if (s.German()) return Cat(rule.german, " \xe4ndert das Konto ", Quoted(s.workingAccount), " in ", Quoted(account));
    return Cat(rule.english, " changes the account ", Quoted(s.workingAccount), " to ", Quoted(account));
  });
  s.workingAccount = std::move(account);
  s.enteredValue = StrToNum(s.workingAccount);
}

// The account with its fourth digit removed, brought back to 10 digits.
std::string WithoutFourthDigit(const std::string& a) { return AccountTo10(a.substr(0, 3) + a.substr(4)); }

// Only an account with eight significant digits, or a ten-digit one with 44 in its fourth and
// fifth places, can pass. Example: 0050462123 gives a = 50462123; its fourth digit 6 is not 0, but
// 50462123 lies in the first range and its fourth and fifth digits 62 are not 00, so it is
// eligible. The check value comes back unchanged; an ineligible account gets RfNotEligible and
// NoIban.
int Rule42(DerivationState& s, int checkValue) {
  std::string a = AccountTo10(s.workingAccount);
  bool eligible = false;
  if (SignificantLength(a) == 8) {
    a = a.substr(2);
    if (a[3] == '0') eligible = true;
    const std::int64_t v = StrToNum(a);
    if ((v >= 50462000 && v <= 50463999) || (v >= 50469000 && v <= 50469999)) eligible = true;
    if (a.substr(3, 2) == "00") eligible = false;
  }
  const std::string account = AccountTo10(a);
  if (account != s.workingAccount) SetAccount(s, account, {"IBAN rule 42", "IBAN-Regel 42"});
  // After the eight-digit branch `a` has eight places, so this test only reaches accounts that did
  // not enter that branch.
  if (SignificantLength(a) == 10 && s.workingAccount[3] == '4' && s.workingAccount[4] == '4' &&
      StrToNum(s.workingAccount.substr(5)) > 0)
    eligible = true;
  if (!eligible) {
    s.result.SetRuleFlags(kRfNotEligible);
    s.Set(kNoIban, {"IBAN rule 42: the account is not eligible", "IBAN-Regel 42: das Konto ist nicht zugelassen"});
  }
  return checkValue;
}

int Tail(DerivationState& s, std::string_view bank, int checkValue) {
  if (checkValue == kCheckBoth && (MatchBankCodePattern(bank, "???10111") || MatchBankCodePattern(bank, "???10112"))) {
    s.Explain([&] {
      return s.Say({"bank codes ???10111 and ???10112 take the entered form",
                    "Bankleitzahlen ???10111 und ???10112 nehmen die eingegebene Form"});
    });
    checkValue = kCheckValid;
  }
  if (checkValue < 0) return checkValue;
  if (bank == "51210800") {
    const std::string a = AccountTo10(s.workingAccount);
    // Drops the fourth digit when it is 0 and the first is not: 1230456789 becomes 123456789
    // before WithoutFourthDigit brings it back to ten places.
    if (a[0] != '0' && a[3] == '0') {
      SetAccount(s, WithoutFourthDigit(a), {"bank code 51210800", "Bankleitzahl 51210800"});
      checkValue = kCheckExtended;
    }
  } else if (bank == "20120100") {
    const std::string a = AccountTo10(s.workingAccount);
    if (a.substr(0, 4) == "0000") {
      SetAccount(s, "1000" + a.substr(4), {"bank code 20120100", "Bankleitzahl 20120100"});
      checkValue = kCheckExtended;
    }
  }
  return checkValue;
}

}  // namespace

int ApplyCodedRule(DerivationState& s, int ibanRule, int methodNumber, std::string_view bank, int checkValue) {
  DerivationResult& r = s.result;
  switch (ibanRule) {
    case 5:
      // Undoes an extension by method 13: when the check answered in extended form and the working
      // account exceeds 999999999, so it fills ten places without a leading zero, the entered
      // account returns and the answer becomes plain valid.
      if (checkValue == kCheckExtended && methodNumber == 13 && StrToNum(s.workingAccount) > 999999999) {
        SetAccount(s, r.EnteredAccount.str(), {"IBAN rule 5", "IBAN-Regel 5"});
        checkValue = kCheckValid;
      }
      if (MatchBankCodePattern(bank, "???411??")) {
        r.Bic.assign(r.DirectoryBic.view());
        s.Clear(kBicFromRule, {"IBAN rule 5 takes the directory's BIC", "IBAN-Regel 5 nimmt den BIC des Verzeichnisses"});
      }
      return checkValue;
    case 9: {
      std::string a = AccountTo10(s.workingAccount);
      // Only accounts starting 1116 take this rule: the prefix becomes 3047, and bank code and BIC
      // are fixed, returning extended without Tail.
      if (a.substr(0, 4) != "1116") return Tail(s, bank, checkValue);
      a = "3047" + a.substr(4);
      r.Account.assign(a);
      SetAccount(s, a, {"IBAN rule 9", "IBAN-Regel 9"});
      r.BankCode.assign("68351557");
      r.Bic.assign("SOLADES1SFH");
      s.Explain([&] {
        return s.Say({"IBAN rule 9 sets bank code 68351557 and BIC SOLADES1SFH",
                      "IBAN-Regel 9 setzt Bankleitzahl 68351557 und BIC SOLADES1SFH"});
      });
      return kCheckExtended;
    }
    case 20:
      // Method 179 with method flags 4 from the last check refuses the IBAN but keeps the check
      // value.
      if (methodNumber == 179 && s.lastCheck.methodFlags == 4)
        s.Set(kNoIban, {"IBAN rule 20: method C7 accepted the account only by its second variant",
                        "IBAN-Regel 20: Verfahren C7 hat das Konto nur mit seiner zweiten Variante angenommen"});
      return checkValue;
    case 21: {
      const int length = SignificantLength(s.workingAccount);
      if (length != 6 && length != 7 && length != 9 && length != 10) {
        s.Set(kAccountInvalid, {"IBAN rule 21: the account must have 6, 7, 9 or 10 digits",
                                "IBAN-Regel 21: das Konto muss 6, 7, 9 oder 10 Ziffern haben"});
        return kCheckInvalid;
      }
      return checkValue;
    }
    case 29: {
      const std::string a = AccountTo10(s.workingAccount);
      if (a[0] != '0' && a[3] == '0') {
        SetAccount(s, WithoutFourthDigit(a), {"IBAN rule 29", "IBAN-Regel 29"});
        return kCheckExtended;
      }
      return checkValue;
    }
    case 42:
      return Rule42(s, checkValue);
    case 47: {
      const std::string a = AccountTo10(s.workingAccount);
      if (SignificantLength(a) == 8) {
        SetAccount(s, a.substr(2) + "00", {"IBAN rule 47", "IBAN-Regel 47"});
        return kCheckExtended;
      }
      return checkValue;
    }
    case 49: {
      const std::string a = AccountTo10(s.workingAccount);
      if (a != s.workingAccount) SetAccount(s, a, {"IBAN rule 49", "IBAN-Regel 49"});
      // `d` is the first two of ten places, so 92 to 99 means a full ten-digit account starting
      // with one of those pairs.
      const std::int64_t d = StrToNum(a.substr(0, 2));
      const bool high = d >= 92 && d <= 99;
      if ((bank == "30060010" || bank == "40060000" || bank == "57060000") && !high) {
        r.CheckDetail = 0;
        s.Explain([&] { return s.Say({"IBAN rule 49: the account counts as valid", "IBAN-Regel 49: das Konto gilt als g\xfcltig"}); });
        return kCheckValid;
      }
      // These accounts skip the final check and reach Tail already valid, so Tail's kCheckBoth
      // case cannot apply to them.
      if (high) {
        r.SetRuleFlags(kRfNoCheck);
        r.CheckDetail = 0;
        s.Explain([&] {
          return s.Say({"IBAN rule 49: accounts beginning 92 to 99 get no final check (RfNoCheck)",
                        "IBAN-Regel 49: Konten mit 92 bis 99 am Anfang werden nicht abschlie\xdf" "end gepr\xfc" "ft (RfNoCheck)"});
        });
        checkValue = kCheckValid;
      }
      return Tail(s, bank, checkValue);
    }
    case 52:
      // Rule 52 needs an earlier rule record to have set RfNoCheck; without it the IBAN is
      // refused, yet Tail still runs.
      if (!r.HasRuleFlag(kRfNoCheck))
        s.Set(kNoIban, {"IBAN rule 52 without a rule record that needs no check",
                        "IBAN-Regel 52 ohne Regeldatensatz, der keine Pr\xfc" "fung verlangt"});
      return Tail(s, bank, checkValue);
    default:
      return Tail(s, bank, checkValue);
  }
}

}  // namespace tessaro
