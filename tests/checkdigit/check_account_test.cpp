// CheckAccount's frame: method numbering, the account normalisation the caller sees, the
// value limits, the extended account with its results 3 and 50 and LastCheckDetail, method
// 26's shift, C7's MethodFlags, and bad input of every kind.
#include <gtest/gtest.h>

#include <string>

#include "checkdigit/check_account.hpp"
#include "support/digits.hpp"

namespace tessaro {
namespace {

TEST(MethodNumbers, CodesAndNumbers) {
  struct Row {
    const char* code;
    int number;
  };
  for (const Row& r : {Row{"00", 0}, Row{"09", 9}, Row{"99", 99}, Row{"A0", 100}, Row{"A9", 109}, Row{"B0", 136},
                       Row{"B9", 145}, Row{"C0", 172}, Row{"C7", 179}, Row{"D9", 217}, Row{"E0", 244},
                       Row{"E4", 248}}) {
    EXPECT_EQ(MethodNumberFromCode(r.code), r.number) << r.code;
    EXPECT_EQ(MethodCodeFromNumber(r.number), r.code) << r.number;
  }
  EXPECT_EQ(MethodNumberFromCode("c7"), 179);
  EXPECT_EQ(MethodNumberFromCode("e4"), 248);
  for (const char* bad : {"", "0", "000", "E5", "F0", "A", "0A", "AA", " 1", "-1"})
    EXPECT_EQ(MethodNumberFromCode(bad), -1) << '"' << bad << '"';
  for (const int none : {-1, 100 + 10, 135, 146, 171, 243, 249, 300})
    EXPECT_EQ(MethodCodeFromNumber(none), "") << none;
}

TEST(MethodNumbers, EveryCodeRoundTrips) {
  int codes = 0;
  for (int n = -5; n < 400; ++n) {
    const std::string code = MethodCodeFromNumber(n);
    if (code.empty()) continue;
    ++codes;
    EXPECT_EQ(MethodNumberFromCode(code), n) << code;
  }
  EXPECT_EQ(codes, 100 + 4 * 10 + 5);
}

struct Outcome {
  int result;
  std::string account;
  int detail;
  int flags;
};

Outcome Check(int method, std::string account, std::string_view bank = "12345678") {
  CheckContext ctx;
  const int result = CheckAccount(ctx, method, 0, bank, account);
  return {result, account, ctx.lastCheckDetail, ctx.methodFlags};
}

TEST(CheckAccount, CallerSeesTheTenDigitForm) {
  EXPECT_EQ(Check(9, " 12 34").account, "0000012034");
  EXPECT_EQ(Check(9, "").account, "0000000000");
  EXPECT_EQ(Check(9, "12345678901").account, "1234567890");  // the first ten characters
  EXPECT_EQ(Check(9, "AB12").account, "0000000012");
}

TEST(CheckAccount, ValueLimits) {
  EXPECT_EQ(Check(9, "0000000001").result, kCheckValid);
  EXPECT_EQ(Check(9, "0000000000").result, kCheckInvalid);
  // Method 00 accepts the all-zero account arithmetically (sum 0, check digit 0) ...
  CheckContext ctx;
  EXPECT_EQ(CheckMethod(ctx, 0, "", "0000000000"), kMethodValid);
  // ... but below 10 nothing is valid.
  EXPECT_EQ(Check(0, "0000000000").result, kCheckInvalid);
  EXPECT_EQ(Check(0, "0000000018").result, kCheckValid);  // 1 x 2 + 8: sum 2, check digit 8
}

TEST(CheckAccount, MethodsWithoutProcedureCountAsValid) {
  for (const int method : {-1, 110, 249, 300, 1001}) {
    const Outcome o = Check(method, "12345");
    EXPECT_EQ(o.result, kCheckValid) << method;
    EXPECT_EQ(o.account, "0000012345") << method;
    EXPECT_EQ(o.detail, 0) << method;
    CheckContext ctx;
    EXPECT_EQ(CheckMethod(ctx, method, "", "12345"), kMethodUnknown) << method;
  }
}

TEST(CheckAccount, UntestedCountsAsValid) {
  CheckContext ctx;
  EXPECT_EQ(CheckMethod(ctx, 9, "", "123"), kMethodUntested);
  EXPECT_EQ(Check(9, "123").result, kCheckValid);
}

// Accounts of at most 8 significant digits may be account numbers whose two-digit
// sub-account number was left off; 50 uses three digits and at most 6 significant ones.
TEST(CheckAccount, ExtendedAccount) {
  struct Row {
    int method;
    const char* account;
    int result;
    const char* after;
    int detail;
  };
  const Row rows[] = {
      {13, "0009091828", kCheckExtended, "0909182800", kDetailExtended},
      {13, "0000724575", kCheckBoth, "0000724575", kDetailFirstVariant | kDetailExtended},
      {50, "0000479780", kCheckExtended, "0479780000", kDetailExtended},
      {76, "0009732214", kCheckExtended, "0973221400", kDetailExtended},
      // 7 significant digits are too many for 50's extension. Weights 7..2 on positions 1 to 6:
      // 0004790006 has 16+21+18 = 55, remainder 0, check digit 0 in position 7; its shifted form
      // 4790006000 would pass too (28+42+45 = 115, remainder 5, check digit 6).
      {50, "0004790006", kCheckValid, "0004790006", kDetailFirstVariant},
      // C7 runs 63's arithmetic: weights 212121 on positions 7 to 2, check digit in position 8.
      // 0000724575: 8+2+5 = 15, check 5; extended 0072457500: 5+5+8+2+5 = 25, check 5.
      {179, "0000724575", kCheckBoth, "0000724575", kDetailFirstVariant | kDetailExtended},
      // 0009091828: 2+9+9 = 20, check 0, not 8; shifted 0909182800: 4+8+2+9+9 = 32, check 8.
      {179, "0009091828", kCheckExtended, "0909182800", kDetailExtended},
  };
  for (const Row& r : rows) {
    const Outcome o = Check(r.method, r.account);
    EXPECT_EQ(o.result, r.result) << r.method << ' ' << r.account;
    EXPECT_EQ(o.account, r.after) << r.method << ' ' << r.account;
    EXPECT_EQ(o.detail, r.detail) << r.method << ' ' << r.account;
  }
}

TEST(CheckAccount, C7ReportsItsVariants) {
  // Ten digits can only pass through the second variant (method 06).
  const Outcome second = Check(179, "7556837214");
  EXPECT_EQ(second.result, kCheckValid);
  EXPECT_EQ(second.flags, kC7SecondVariant);
  EXPECT_EQ(second.detail, kDetailFirstVariant | kDetailC7SecondVariant);
  EXPECT_EQ(second.account, "7556837214");
  // The first variant accepts 0000724575 directly (see ExtendedAccount).
  EXPECT_EQ(Check(179, "0000724575").flags, kC7FirstVariant);
  // 0009091828 passes only after the shift; the extended run then passes the first variant:
  // the bits of all runs of one check collect.
  EXPECT_EQ(Check(179, "0009091828").flags, kC7AfterShift | kC7FirstVariant);
}

// C7 accepts 0080000125 only after its own shift (8000012500: weights 212121 on positions 7
// to 2 give 4 + 1 = 5, check digit 5); the extended run then meets a ten-digit account, which
// C7's first variant refuses, and 06 wants 6 (S = 15 + 8 + 5 + 32 = 60). The check fails, and
// the caller's account is not left in the extended form.
TEST(CheckAccount, FailedExtensionLeavesTheAccountAsEntered) {
  CheckContext ctx;
  EXPECT_EQ(CheckMethod(ctx, 179, "", "0080000125"), kMethodValid);
  const Outcome o = Check(179, "80000125");
  EXPECT_EQ(o.result, kCheckInvalid);
  EXPECT_EQ(o.account, "0080000125");
  EXPECT_EQ(o.flags, kC7AfterShift);
  EXPECT_EQ(o.detail, 0);
}

TEST(CheckAccount, Method26ShiftsTheCallersAccount) {
  // Weights 2345672 on positions 7 to 1, rule 06, check digit in position 8.
  // 0012345674 becomes 1234567400: 14+18+20+20+18+14+2 = 106, remainder 7, check digit 4.
  EXPECT_EQ(Check(26, "0012345674").result, kCheckValid);
  EXPECT_EQ(Check(26, "0012345674").account, "1234567400");
  EXPECT_EQ(Check(26, "0012345684").result, kCheckInvalid);
  // The caller's variable is shifted once, the procedure shifts its own copy once more:
  // 0000123451 is checked as 1234510000: 2+14+18+20+20+3 = 77, remainder 0, check digit 0.
  // (Shifted only once, 0012345100, it would need check digit 5.)
  EXPECT_EQ(Check(26, "0000123456").account, "0012345600");
  EXPECT_EQ(Check(26, "0000123451").result, kCheckValid);
  EXPECT_EQ(Check(26, "0000123451").account, "0012345100");
  EXPECT_EQ(Check(26, "0000123452").result, kCheckInvalid);  // 80, remainder 3, check digit 8
}

TEST(CheckAccount, ContextIsResetByEveryCall) {
  CheckContext ctx;
  std::string a = "7556837214";
  CheckAccount(ctx, 179, 0, "", a);
  ASSERT_EQ(ctx.methodFlags, kC7SecondVariant);
  std::string b = "7523579246";
  CheckAccount(ctx, 0, 0, "", b);
  EXPECT_EQ(ctx.methodFlags, 0);
  EXPECT_EQ(ctx.lastCheckDetail, 0);
}

// Texts of any kind, bank codes of any kind and method numbers far outside the table: every
// call returns one of the four results and leaves a 10-digit account behind. Except where a
// method rewrites it (26, result 3), the account is exactly AccountTo10 of the input.
TEST(CheckAccount, BadInputNeverBreaksAnything) {
  const std::string accounts[] = {"",
                                  " ",
                                  "abc",
                                  "12 34",
                                  "\t9\n",
                                  std::string("1\0" "2", 3),
                                  "123456789012345678",
                                  "-42",
                                  "\xff\xfe\x80",
                                  "0000000000",
                                  "9999999999",
                                  "          1"};
  const std::string banks[] = {"", "1", "abcdefgh", "12345678", "1234567890123", "\xff"};
  for (int method = -3; method <= 260; ++method) {
    for (const std::string& account : accounts) {
      for (const std::string& bank : banks) {
        CheckContext ctx;
        std::string a = account;
        const int r = CheckAccount(ctx, method, 0, bank, a);
        ASSERT_TRUE(r == kCheckInvalid || r == kCheckValid || r == kCheckExtended || r == kCheckBoth)
            << method << ' ' << r;
        ASSERT_EQ(a.size(), 10u);
        ASSERT_EQ(a.find_first_not_of("0123456789"), std::string::npos);
        if (method != 26 && r != kCheckExtended) {
          ASSERT_EQ(a, AccountTo10(account)) << method;
        }
        const int raw = CheckMethod(ctx, method, bank, account);
        ASSERT_TRUE(raw >= kMethodInvalid && raw <= kMethodUnknown) << method;
      }
    }
  }
  for (const int method : {-100000, 65535, 1 << 30}) {
    CheckContext ctx;
    std::string a = "1";
    EXPECT_EQ(CheckAccount(ctx, method, 0, "", a), kCheckInvalid);  // value below 10
  }
}

}  // namespace
}  // namespace tessaro
