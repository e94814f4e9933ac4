/*
 * Tests the account-rule helpers. It covers the significant length, wildcard matching of bank
 * codes and accounts, the account adjustments that rule flags trigger on a derivation state, and
 * the length-bounds check. The Working fixture builds a DerivationState over a cleared result. It
 * seeds the entered account, the working account and the check value, copies the working account
 * into the result and sets the rule flags. Each case can then call one function and read both the
 * state and the result. Table rows stream their name on failure, so a failing row can be found.
 */
#include <gtest/gtest.h>

#include "derive/derivation_state.hpp"
#include "derive/rule_records.hpp"

namespace tessaro {
namespace {

// SignificantLength counts from the first nonzero character. All zeros give 0, two leading zeros
// leave 8, and a blank inside the text counts, so "1 2" gives 3.
TEST(RuleRecordMatching, LengthsAndPatterns) {
  EXPECT_EQ(SignificantLength("0000000000"), 0);
  EXPECT_EQ(SignificantLength("0012345678"), 8);
  EXPECT_EQ(SignificantLength("1 2"), 3);
  EXPECT_EQ(SignificantLength("9999999999"), 10);

  // Matching is by position, with '?' taking any character. Bank-code text and pattern must both
  // be 8 characters long, so a shorter pattern or text fails even where its characters agree.
  EXPECT_TRUE(MatchBankCodePattern("12341100", "???411??"));
  EXPECT_FALSE(MatchBankCodePattern("12342100", "???411??"));
  EXPECT_FALSE(MatchBankCodePattern("12341100", "??411??"));   // 7 characters never match
  EXPECT_FALSE(MatchBankCodePattern("1234110", "???411??"));
  EXPECT_TRUE(MatchBankCodePattern("12345678", "12345678"));

  // Account patterns work the same way with 10 places.
  EXPECT_TRUE(MatchAccountPattern("0012345678", "??????????"));
  EXPECT_TRUE(MatchAccountPattern("0012345678", "00????????"));
  EXPECT_FALSE(MatchAccountPattern("0112345678", "00????????"));
  EXPECT_FALSE(MatchAccountPattern("0012345678", "?????????"));  // 9 characters never match
}

// s is built from ctx and result, so both must be declared before it, because members are
// initialized in declaration order.
struct Working {
  DeriveContext ctx;
  DerivationResult result{};
  DerivationState s{ctx, result};

  // The result's account starts equal to the working account, so a case can see whether an
  // adjustment wrote the result back or only changed the state.
  Working(const std::string& entered, const std::string& working, int checkValue, std::uint64_t flags) {
    ClearResult(result);
    s.enteredAccount = entered;
    s.workingAccount = working;
    s.checkValue = checkValue;
    result.Account.assign(working);
    result.SetRuleFlags(flags);
  }
};

// Each row is one flag set with its inputs and the expected working account, result account, check
// value, changed flag and status. The Sub* rows act only with a check value of 50 and drop it to 0
// when they act. SubShift2 on 0012345678 gives 1234567800 with accountChanged set. With
// 0112345678, the working account goes back to the entered text while the result account and the
// 50 stay. Shift2 behaves the same way without needing 50.
TEST(AccountAdjustments, EachInstructionInItsOrder) {
  struct Case {
    const char* name;
    std::uint64_t flags;
    const char* entered;
    const char* working;
    int checkIn;
    const char* workingOut;
    const char* accountOut;
    int checkOut;
    bool changed;
    std::uint64_t statusOut;
  };
  const Case cases[] = {
      {"SubUseEntered", kRfSubUseEntered, "0012345678", "1234567800", 50, "0012345678", "0012345678", 0, false, 0},
      {"SubUseEntered needs 50", kRfSubUseEntered, "0012345678", "1234567800", 3, "1234567800", "1234567800", 3, false, 0},
      {"UseEntered", kRfUseEntered, "0012345678", "1234567800", 3, "0012345678", "0012345678", 0, false, 0},
      {"SubShift2", kRfSubShift2, "0012345678", "0012345678", 50, "1234567800", "1234567800", 0, true, 0},
      {"SubShift2 not 00", kRfSubShift2, "0112345678", "1123456780", 50, "0112345678", "1123456780", 50, false, 0},
      {"SubShift2Unless00", kRfSubShift2Unless00, "0012345678", "0012345678", 50, "1234567800", "1234567800", 0, true,
       kAccountShifted},
      {"SubShift2Unless00 ends 00", kRfSubShift2Unless00, "0012345600", "0012345600", 50, "0012345600", "0012345600",
       50, false, 0},
      {"SubKeepIf00", kRfSubKeepIf00, "0012345600", "1234560000", 50, "0012345600", "0012345600", 0, false,
       kEnteredAccountKept},
      {"SubKeepIf00 not 00", kRfSubKeepIf00, "0012345678", "1234567801", 50, "1234567801", "1234567801", 50, false, 0},
      {"SubKeep", kRfSubKeep, "0012345678", "1234567800", 50, "0012345678", "0012345678", 0, false, kEnteredAccountKept},
      {"SubShift3", kRfSubShift3, "0001234567", "0001234567", 50, "1234567000", "1234567000", 0, true, 0},
      {"Shift2 always", kRfShift2, "0012345678", "0012345678", 0, "1234567800", "1234567800", 0, true, 0},
      {"Shift2 not 00", kRfShift2, "1234567890", "0000000001", 0, "1234567890", "0000000001", 0, false, 0},
      {"Shift3 always", kRfShift3, "0001234567", "0001234567", 0, "1234567000", "1234567000", 0, true, 0},
      {"Invalid", kRfInvalid, "0012345678", "0012345678", 0, "0012345678", "0012345678", 0, false, kAccountInvalid},
      {"MarkSubAccount", kRfMarkSubAccount, "0012345678", "0012345678", 0, "0012345678", "0012345678", 0, false,
       kAccountAmbiguous},
      // A row that sets CheckValue to 0 stops later rows that need 50.
      {"SubUseEntered before SubShift2", kRfSubUseEntered | kRfSubShift2, "0012345678", "1234567800", 50,
       "0012345678", "0012345678", 0, false, 0},
      // Shift2 first, then Invalid clears the change again.
      {"Shift2 then Invalid", kRfShift2 | kRfInvalid, "0012345678", "0012345678", 0, "1234567800", "1234567800", 0,
       false, kAccountInvalid},
  };
  // A fresh Working per row keeps flags and status from one row out of the next.
  for (const Case& c : cases) {
    Working t(c.entered, c.working, c.checkIn, c.flags);
    ApplyAccountAdjustments(t.s);
    EXPECT_EQ(t.s.workingAccount, c.workingOut) << c.name;
    EXPECT_EQ(t.result.Account.view(), c.accountOut) << c.name;
    EXPECT_EQ(t.s.checkValue, c.checkOut) << c.name;
    EXPECT_EQ(t.s.accountChanged, c.changed) << c.name;
    // The status is compared as a whole, so an extra status bit fails the row.
    EXPECT_EQ(t.result.status(), c.statusOut) << c.name;
  }
}

// The status is replaced, not added to: an ambiguity mark set before the call is gone afterwards,
// leaving only kAccountShifted.
TEST(AccountAdjustments, SubShift2Unless00ClearsAmbiguity) {
  Working t("0012345678", "0012345678", 50, kRfSubShift2Unless00);
  t.result.SetStatus(kAccountAmbiguous);
  ApplyAccountAdjustments(t.s);
  EXPECT_EQ(t.result.status(), kAccountShifted);
}

// The shift acts only with method code 13, check detail 2 or 3, and the BIC of the first case in
// any letter case. It moves 0001234567 two places left to 0123456700. Detail 1, method 63, a BIC
// differing in its eighth character, or a working account of 0123456700 each leave the account as
// it is.
TEST(AccountAdjustments, Method13ShiftForTheSavingsBank) {
  // Entered account, check value and flag are fixed, so only method code, check detail, BIC and
  // working account vary. The lambda returns the working account after the adjustment.
  auto run = [](const char* methodCode, int detail, const char* bic, const char* account) {
    Working t("0001234567", account, 3, kRfMethod13Shift);
    t.result.MethodCode.assign(methodCode);
    t.result.CheckDetail = static_cast<std::uint8_t>(detail);
    t.result.Bic.assign(bic);
    ApplyAccountAdjustments(t.s);
    return t.s.workingAccount;
  };
  EXPECT_EQ(run("13", 2, "ESSEDE5F650", "0001234567"), "0123456700");
  EXPECT_EQ(run("13", 3, "essede5fxxx", "0001234567"), "0123456700");
  EXPECT_EQ(run("13", 1, "ESSEDE5F650", "0001234567"), "0001234567");
  EXPECT_EQ(run("63", 2, "ESSEDE5F650", "0001234567"), "0001234567");
  EXPECT_EQ(run("13", 2, "ESSEDE5X650", "0001234567"), "0001234567");
  EXPECT_EQ(run("13", 2, "ESSEDE5F650", "0123456700"), "0123456700");
}

// Bounds apply to the significant length, and 0 means no bound. A single significant digit counts
// as two, so 0000000005 passes a maximum of 2 but fails a minimum of 3. 0000123456 has 6 and fails
// a minimum of 8.
TEST(CheckAccountLength, BoundsOnTheSignificantLength) {
  struct Case {
    const char* account;
    int min, max;
    bool invalid;
  };
  const Case cases[] = {
      {"0000123456", 8, 0, true},  {"0012345678", 8, 0, false}, {"0012345678", 0, 7, true},
      {"0000000005", 0, 2, false},  // at least two digits always count
      {"0000000005", 3, 0, true},   {"1234567890", 0, 10, false}, {"0000123456", 0, 0, false},
  };
  for (const Case& c : cases) {
    // The flags are 0, so only the bounds set below decide.
    Working t(c.account, c.account, 0, 0);
    t.s.minLength = static_cast<std::uint8_t>(c.min);
    t.s.maxLength = static_cast<std::uint8_t>(c.max);
    CheckAccountLength(t.s);
    EXPECT_EQ(t.result.Has(kAccountInvalid), c.invalid) << c.account << " " << c.min << " " << c.max;
  }
}

}  // namespace
}  // namespace tessaro
