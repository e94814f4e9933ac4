/*
 * Drives ApplyCodedRule directly on a hand-built derivation state, without any bank data, to pin
 * down each numbered rule and the bank-code tail cases that follow them. Working gives every
 * account field the same digits and fills distinct directory and rule BICs, so a test can tell
 * which one a rule leaves behind. A table test checks the returned check value, the rewritten
 * account and its numeric twin, the status bits and the rule flags. Separate tests cover side
 * effects on the bank code, BIC, status and check detail that the table does not record.
 */
#include <gtest/gtest.h>

#include "derive/coded_rules.hpp"
#include "derive/derivation_state.hpp"

namespace tessaro {
namespace {

// A derivation state without bank data, positioned as the pipeline leaves it before the
// built-in rules run.
struct Working {
  // ctx and result must stay above s: s is built from them, and members are initialized in
  // declaration order, so moving them below s would hand it objects not yet constructed.
  DeriveContext ctx;
  DerivationResult result{};
  DerivationState s{ctx, result};

  // Starts from a cleared result and gives the working, entered and start accounts the same
  // digits, with enteredValue as their number, so any difference seen after a call comes from the
  // rule. methodFlags becomes the last check's flags; the rule 20 rows set it to 4 or 1 for the
  // second or first C7 variant.
  Working(const std::string& account, std::uint8_t methodFlags = 0) {
    ClearResult(result);
    s.workingAccount = s.enteredAccount = s.startAccount = account;
    s.enteredValue = std::stoll(account);
    result.EnteredAccount.assign(account);
    result.Account.assign(account);
    // Two different BICs, so the rule 5 tests can see whether the directory BIC is put back over
    // the rule BIC.
    result.DirectoryBic.assign("DIRBDEFFXXX");
    result.Bic.assign("RULEDEFFXXX");
    result.BankCode.assign("10000000");
    s.lastCheck.methodFlags = methodFlags;
  }
};

// One row per call: rule number, method, bank code, account and incoming check value go in; the
// returned check value, working account, status bits and rule flags are expected out.
struct Case {
  const char* name;
  int rule;
  int method;
  const char* bank;
  const char* account;
  int checkIn;
  int checkOut;
  const char* accountOut;
  std::uint64_t status;
  std::uint64_t ruleFlags = 0;
  std::uint8_t methodFlags = 0;
  const char* entered = nullptr;  // the entered account when it differs from the working one
};

TEST(ApplyCodedRule, CasesByRuleNumber) {
  const Case cases[] = {
      // Rule 5: an extended form of 10 digits for method 13 goes back to the entered account.
      {"5 method 13 long extended form", 5, 13, "10000000", "1234567800", 3, 0, "0012345678", 0, 0, 0, "0012345678"},
      {"5 other method", 5, 6, "10000000", "1234567800", 3, 3, "1234567800", 0},
      {"5 short extended form", 5, 13, "10000000", "0123456700", 3, 3, "0123456700", 0},
      // Rule 9: prefix 1116 becomes 3047.
      {"9 prefix 1116", 9, 0, "10000000", "1116123456", 0, 3, "3047123456", 0},
      {"9 other prefix", 9, 0, "10000000", "1117123456", 0, 0, "1117123456", 0},
      // Rule 20: C7 by its second variant only.
      {"20 C7 second variant", 20, 179, "10000000", "7556837214", 0, 0, "7556837214", kNoIban, 0, 4},
      {"20 C7 first variant", 20, 179, "10000000", "7556837214", 0, 0, "7556837214", 0, 0, 1},
      {"20 other method", 20, 63, "10000000", "7556837214", 0, 0, "7556837214", 0, 0, 4},
      // Rule 21: 6, 7, 9 or 10 significant digits.
      {"21 eight digits", 21, 0, "10000000", "0012345678", 0, -1, "0012345678", kAccountInvalid},
      {"21 seven digits", 21, 0, "10000000", "0001234567", 0, 0, "0001234567", 0},
      {"21 five digits", 21, 0, "10000000", "0000012345", 0, -1, "0000012345", kAccountInvalid},
      // Rule 29: a fourth digit 0 is dropped when the first is not 0.
      {"29 fourth digit 0", 29, 0, "10000000", "1230456789", 0, 3, "0123456789", 0},
      {"29 fourth digit 4", 29, 0, "10000000", "1234056789", 0, 0, "1234056789", 0},
      {"29 leading 0", 29, 0, "10000000", "0230456789", 0, 0, "0230456789", 0},
      // Rule 42: eligibility of 8- and 10-digit accounts.
      {"42 8 digits, 4th 0", 42, 0, "10000000", "0012304567", 0, 0, "0012304567", 0},
      {"42 8 digits, 4th and 5th 00", 42, 0, "10000000", "0012300567", 0, 0, "0012300567", kNoIban, kRfNotEligible},
      {"42 8 digits in the range", 42, 0, "10000000", "0050462500", 0, 0, "0050462500", 0},
      {"42 8 digits in the second range", 42, 0, "10000000", "0050469999", 0, 0, "0050469999", 0},
      {"42 8 digits outside", 42, 0, "10000000", "0012345678", 0, 0, "0012345678", kNoIban, kRfNotEligible},
      {"42 10 digits 44", 42, 0, "10000000", "1234400001", 0, 0, "1234400001", 0},
      {"42 10 digits 44 zeros", 42, 0, "10000000", "1234400000", 0, 0, "1234400000", kNoIban, kRfNotEligible},
      {"42 9 digits", 42, 0, "10000000", "0123456789", 0, 0, "0123456789", kNoIban, kRfNotEligible},
      // Rule 47: 8 significant digits are shifted by two.
      {"47 8 digits", 47, 0, "10000000", "0012345678", 0, 3, "1234567800", 0},
      {"47 7 digits", 47, 0, "10000000", "0001234567", 0, 0, "0001234567", 0},
      // Rule 49: the three bank codes, accounts 92..99 need no final check.
      {"49 bank 30060010 low", 49, 0, "30060010", "1234567890", -1, 0, "1234567890", 0},
      {"49 bank 30060010 high", 49, 0, "30060010", "9234567890", -1, 0, "9234567890", 0, kRfNoCheck},
      {"49 other bank high", 49, 0, "12345678", "9934567890", -1, 0, "9934567890", 0, kRfNoCheck},
      {"49 other bank low", 49, 0, "12345678", "1234567890", -1, -1, "1234567890", 0},
      // Rule 52: no IBAN without RfNoCheck.
      {"52", 52, 0, "10000000", "1234567890", 0, 0, "1234567890", kNoIban},
      // The tail.
      {"tail ???10111 both forms", 0, 0, "12310111", "0012345678", 50, 0, "0012345678", 0},
      {"tail ???10112 both forms", 3, 0, "99910112", "0012345678", 50, 0, "0012345678", 0},
      {"tail 51210800", 0, 0, "51210800", "1230456789", 0, 3, "0123456789", 0},
      {"tail 51210800 invalid", 0, 0, "51210800", "1230456789", -1, -1, "1230456789", 0},
      {"tail 20120100", 0, 0, "20120100", "0000123456", 0, 3, "1000123456", 0},
      {"tail 20120100 invalid", 0, 0, "20120100", "0000123456", -1, -1, "0000123456", 0},
      {"tail 20120100 other prefix", 0, 0, "20120100", "0001123456", 0, 0, "0001123456", 0},
  };
  // Each row gets a fresh state, so no status bit or rule flag from an earlier row leaks in.
  // entered, when given, overrides only the entered account, as in the first rule 5 row, where
  // 1234567800 goes back to 0012345678.
  for (const Case& c : cases) {
    Working t(c.account, c.methodFlags);
    if (c.entered != nullptr) {
      t.s.enteredAccount = c.entered;
      t.result.EnteredAccount.assign(c.entered);
    }
    t.s.enteredBankCode = c.bank;
    const int out = ApplyCodedRule(t.s, c.rule, c.method, c.bank, c.checkIn);
    EXPECT_EQ(out, c.checkOut) << c.name;
    EXPECT_EQ(t.s.workingAccount, c.accountOut) << c.name;
    // enteredValue must follow the working account: a rule that rewrites the digits has to update
    // the number as well, so rule 9 turns 1116123456 into 3047123456 in both.
    EXPECT_EQ(t.s.enteredValue, std::stoll(c.accountOut)) << c.name;
    EXPECT_EQ(t.result.status(), c.status) << c.name;
    EXPECT_EQ(t.result.ruleFlags(), c.ruleFlags) << c.name;
  }
}

// Rule 9 also moves the account to another bank: even from check value -1 it returns 3 and
// replaces the bank code, the BIC and the result's account, none of which the table looks at.
TEST(ApplyCodedRule, Rule9ReplacesBankCodeAndBic) {
  Working t("1116000042");
  EXPECT_EQ(ApplyCodedRule(t.s, 9, 0, "10000000", -1), 3);
  EXPECT_EQ(t.result.BankCode.view(), "68351557");
  EXPECT_EQ(t.result.Bic.view(), "SOLADES1SFH");
  EXPECT_EQ(t.result.Account.view(), "3047000042");
}

// Whether rule 5 restores the directory BIC depends on the bank code: with 411 as its fourth to
// sixth digits (12341100) the directory BIC returns and kBicFromRule is cleared, with 421
// (12342100) the rule BIC and the bit both stay.
TEST(ApplyCodedRule, Rule5TakesTheDirectoryBicForPattern411) {
  Working t("0012345678");
  t.result.SetStatus(kBicFromRule);
  ApplyCodedRule(t.s, 5, 13, "12341100", 0);
  EXPECT_EQ(t.result.Bic.view(), "DIRBDEFFXXX");
  EXPECT_FALSE(t.result.Has(kBicFromRule));

  Working u("0012345678");
  u.result.SetStatus(kBicFromRule);
  ApplyCodedRule(u.s, 5, 13, "12342100", 0);
  EXPECT_EQ(u.result.Bic.view(), "RULEDEFFXXX");
  EXPECT_TRUE(u.result.Has(kBicFromRule));
}

// Rule 52 on its own sets kNoIban, as the table row shows; a kRfNoCheck flag already on the result
// lets the IBAN through.
TEST(ApplyCodedRule, Rule52AfterANoCheckRecordAllowsTheIban) {
  Working t("1234567890");
  t.result.SetRuleFlags(kRfNoCheck);
  ApplyCodedRule(t.s, 52, 0, "10000000", 0);
  EXPECT_FALSE(t.result.Has(kNoIban));
}

// Account 9234567890 begins with 92, in the group the table shows needs no final check, so rule 49
// also drops a check detail left from before, here 1.
TEST(ApplyCodedRule, Rule49ClearsTheCheckDetail) {
  Working t("9234567890");
  t.result.CheckDetail = 1;
  ApplyCodedRule(t.s, 49, 0, "12345678", 0);
  EXPECT_EQ(t.result.CheckDetail, 0);
}

}  // namespace
}  // namespace tessaro
