// The schemes, one parameter set at a time. Every set is written out here a second time, in a
// different layout: the weight of each position 1 to 10 from the left ("-" for none), the
// check position and the final rule, evaluated by a plain calculation. For many generated
// accounts of every length and each of the ten possible check digits, the scheme must agree
// with that calculation; so a set wired to the wrong weights, start, check position or final
// rule shows up. The special algorithms follow with worked examples.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>

#include "checkdigit/account_digits.hpp"
#include "checkdigit/check_account.hpp"
#include "checkdigit/method_codes.hpp"
#include "checkdigit/special_schemes.hpp"
#include "checkdigit/weighted_sum.hpp"

namespace tessaro::checkdigit {
namespace {

using Acc = std::array<int, 11>;  // positions 1 to 10; [0] unused

std::int64_t Num(const Acc& a, int from, int to) {
  std::int64_t v = 0;
  for (int p = from; p <= to; ++p) v = v * 10 + a[p];
  return v;
}
std::int64_t Value(const Acc& a) { return Num(a, 1, 10); }

AccountDigits ToDigits(const Acc& a) {
  AccountDigits d;
  for (int p = 1; p <= 10; ++p) d.Set(p, a[p]);
  return d;
}

std::string Text(const Acc& a) {
  std::string s;
  for (int p = 1; p <= 10; ++p) s.push_back(static_cast<char>('0' + a[p]));
  return s;
}

// Final rules: valid or not, from the sum S, the account and the check position.
using Rule = std::function<bool(int s, const Acc& a, int check)>;
int Mod11Complement(int s) { return s % 11 == 0 ? 0 : 11 - s % 11; }  // 10 for remainder 1
const Rule mod10 = [](int s, const Acc& a, int c) { return (10 - s % 10) % 10 == a[c]; };
const Rule mod7 = [](int s, const Acc& a, int c) { return (7 - s % 7) % 7 == a[c]; };
const Rule mod9 = [](int s, const Acc& a, int c) { return (9 - s % 9) % 9 == a[c]; };
const Rule rule02 = [](int s, const Acc& a, int c) { return Mod11Complement(s) == a[c]; };
const Rule rule06 = [](int s, const Acc& a, int c) { return Mod11Complement(s) % 10 == a[c]; };
const Rule remainder = [](int s, const Acc& a, int c) { return s % 11 == a[c]; };

struct SetCase {
  const char* name;
  int (*scheme)(int, const AccountDigits&);
  int set;
  const char* weights;  // position 1 to 10: "0".."9", "A" = 10, "-" none
  int check;            // 0: no check digit, position 10 varies
  char product;         // 'p' plain, 'x' cross sum, 'u' units digit
  Rule rule;
  std::function<bool(const Acc&)> when = nullptr;  // the row applies only to these accounts
  std::function<int(const Acc&)> guard = nullptr;  // a result before any sum, or 99
};

int Weight(char c) { return c == '-' ? 0 : c == 'A' ? 10 : c - '0'; }

int Expected(const SetCase& sc, const Acc& a) {
  if (sc.guard) {
    const int g = sc.guard(a);
    if (g != 99) return g;
  }
  int s = 0;
  for (int p = 1; p <= 10; ++p) {
    const int product = Weight(sc.weights[p - 1]) * a[p];
    s += sc.product == 'x' ? product / 10 + product % 10 : sc.product == 'u' ? product % 10 : product;
  }
  return sc.rule(s, a, sc.check) ? kMethodValid : kMethodInvalid;
}

constexpr auto CS10 = SchemeCrossSum10;
constexpr auto S10 = SchemeSum10;
constexpr auto S11 = SchemeSum11;
constexpr auto L11 = SchemeLeft11;
constexpr auto M11 = SchemeMod11;
const auto pos = [](int p, int lo, int hi) { return [=](const Acc& a) { return a[p] >= lo && a[p] <= hi; }; };

std::vector<SetCase> Cases() {
  const char* nine212 = "212121212-";
  std::vector<SetCase> v = {
      // SchemeCrossSum10
      {"CS10 00", CS10, 0, nine212, 10, 'x', mod10},
      {"CS10 08", CS10, 8, nine212, 10, 'x', mod10, nullptr, [](const Acc& a) { return Value(a) < 60000 ? 0 : 99; }},
      {"CS10 21", CS10, 21, nine212, 10, 'x',
       [](int s, const Acc& a, int c) {
         while (s > 9) s = s / 10 + s % 10;
         return (10 - s) % 10 == a[c];
       }},
      {"CS10 27", CS10, 27, nine212, 10, 'x', mod10},
      {"CS10 41", CS10, 41, nine212, 10, 'x', mod10},
      {"CS10 45", CS10, 45, nine212, 10, 'x', mod10, nullptr,
       [](const Acc& a) { return a[1] == 0 || a[5] == 1 || Num(a, 1, 2) == 48 ? 1 : 99; }},
      {"CS10 59", CS10, 59, nine212, 10, 'x', mod10, nullptr, [](const Acc& a) { return Value(a) < 100000000 ? 1 : 99; }},
      {"CS10 74", CS10, 74, nine212, 10, 'x', mod10},
      {"CS10 78", CS10, 78, nine212, 10, 'x', mod10, nullptr, [](const Acc& a) { return Value(a) > 9999999 ? 1 : 99; }},
      {"CS10 A2", CS10, Code("A2"), nine212, 10, 'x', mod10},
      {"CS10 A3", CS10, Code("A3"), nine212, 10, 'x', mod10},
      {"CS10 A5", CS10, Code("A5"), nine212, 10, 'x', mod10},
      {"CS10 A6", CS10, Code("A6"), nine212, 10, 'x', mod10},
      {"CS10 A7", CS10, Code("A7"), nine212, 10, 'x', mod10},
      {"CS10 B4", CS10, Code("B4"), nine212, 10, 'x', mod10},
      {"CS10 B5", CS10, Code("B5"), nine212, 10, 'x', mod10},
      {"CS10 C5", CS10, Code("C5"), nine212, 10, 'x', mod10},
      {"CS10 D7", CS10, Code("D7"), nine212, 10, 'x', [](int s, const Acc& a, int c) { return s % 10 == a[c]; }},
      {"CS10 E0", CS10, Code("E0"), nine212, 10, 'x',
       [](int s, const Acc& a, int c) { return (10 - (s + 7) % 10) % 10 == a[c]; }},
      {"CS10 1001", CS10, 1001, nine212, 10, 'x',
       [](int s, const Acc& a, int c) { return (5 - s % 10 + 10) % 10 == a[c]; }},  // next number ending in 5
      {"CS10 13", CS10, 13, "-121212---", 8, 'x', mod10},
      {"CS10 63", CS10, 63, "-121212---", 8, 'x', mod10},
      {"CS10 60", CS10, 60, "--2121212-", 10, 'x', mod10},
      {"CS10 A1", CS10, Code("A1"), "--2121212-", 10, 'x', mod10, nullptr,
       [](const Acc& a) {
         const std::int64_t x = Value(a);
         return (x >= 10000000 && x <= 99999999) || x >= 1000000000 ? 99 : -1;
       }},
      {"CS10 61 pos9=8", CS10, 61, "2121212-12", 8, 'x', mod10, pos(9, 8, 8)},
      {"CS10 61", CS10, 61, "2121212---", 8, 'x', mod10, [](const Acc& a) { return a[9] != 8; }},
      {"CS10 65 pos9=9", CS10, 65, "2121212-12", 8, 'x', mod10, pos(9, 9, 9)},
      {"CS10 65", CS10, 65, "2121212---", 8, 'x', mod10, [](const Acc& a) { return a[9] != 9; }},
      {"CS10 67", CS10, 67, "2121212---", 8, 'x', mod10},
      {"CS10 62", CS10, 62, "--21212---", 8, 'x', mod10},
      {"CS10 72", CS10, 72, "---121212-", 10, 'x', mod10},
      {"CS10 73", CS10, 73, "---121212-", 10, 'x', mod10},
      {"CS10 79 pos1=3..8", CS10, 79, nine212, 10, 'x', mod10, pos(1, 3, 8)},
      {"CS10 79 pos1=1,2,9", CS10, 79, "12121212--", 9, 'x', mod10,
       [](const Acc& a) { return a[1] == 1 || a[1] == 2 || a[1] == 9; }},
      {"CS10 80", CS10, 80, "----21212-", 10, 'x', mod10},
      {"CS10 1002", CS10, 1002, "----21212-", 10, 'x', mod7},
      {"CS10 86", CS10, 86, "---121212-", 10, 'x', mod10},
      {"CS10 A8", CS10, Code("A8"), "---121212-", 10, 'x', mod10},
      {"CS10 1008", CS10, 1008, "---121212-", 10, 'x', mod10},
      {"CS10 94", CS10, 94, "121212121-", 10, 'x', mod10},

      // SchemeSum10
      {"S10 01", S10, 1, "173173173-", 10, 'p', mod10},
      {"S10 A6", S10, Code("A6"), "173173173-", 10, 'p', mod10},
      {"S10 A9", S10, Code("A9"), "173173173-", 10, 'p', mod10},
      {"S10 03", S10, 3, nine212, 10, 'p', mod10},
      {"S10 A7", S10, Code("A7"), nine212, 10, 'p', mod10},
      {"S10 05", S10, 5, "137137137-", 10, 'p', mod10},
      {"S10 B5", S10, Code("B5"), "137137137-", 10, 'p', mod10},
      {"S10 12", S10, 12, "731731731-", 10, 'p', mod10},
      {"S10 18", S10, 18, "317931793-", 10, 'p', mod10},
      {"S10 22", S10, 22, "313131313-", 10, 'u', mod10},
      {"S10 43", S10, 43, "987654321-", 10, 'p', mod10},
      {"S10 80", S10, 80, "----21212-", 10, 'p', [](int s, const Acc& a, int c) { return 7 - s % 10 % 7 == a[c]; }},
      {"S10 92", S10, 92, "---173173-", 10, 'p', mod10},
      {"S10 98", S10, 98, "--3713713-", 10, 'p', mod10},
      {"S10 A4", S10, Code("A4"), "---765432-", 10, 'p', mod7},

      // SchemeSum11
      {"S11 02", S11, 2, "298765432-", 10, 'p', rule02},
      {"S11 04", S11, 4, "432765432-", 10, 'p', rule02},
      {"S11 A2", S11, Code("A2"), "432765432-", 10, 'p', rule02},
      {"S11 07", S11, 7, "A98765432-", 10, 'p', rule02},
      {"S11 B4", S11, Code("B4"), "A98765432-", 10, 'p', rule02},
      {"S11 14", S11, 14, "---765432-", 10, 'p', rule02},
      {"S11 25", S11, 25, "-98765432-", 10, 'p', rule02},
      {"S11 58", S11, 58, "----65432-", 10, 'p', rule02},

      // SchemeLeft11
      {"L11 50", L11, 50, "765432----", 7, 'p', rule06},
      {"L11 64", L11, 64, "9A5842----", 7, 'p', rule06},
      {"L11 71", L11, 71, "-654321---", 10, 'p',
       [](int s, const Acc& a, int c) { return (Mod11Complement(s) == 10 ? 1 : Mod11Complement(s)) == a[c]; }},

      // SchemeMod11
      {"M11 06", M11, 6, "432765432-", 10, 'p', rule06},
      {"M11 16", M11, 16, "432765432-", 10, 'p',
       [](int s, const Acc& a, int c) { return (s % 11 == 1 ? a[c - 1] : Mod11Complement(s)) == a[c]; }},
      {"M11 56", M11, 56, "432765432-", 10, 'p',
       [](int s, const Acc& a, int c) {
         const int computed = 11 - s % 11;  // 11 for remainder 0, 10 for remainder 1
         if (computed < 10) return computed == a[c];
         return a[1] == 9 && a[c] == (computed == 10 ? 7 : 8);
       }},
      {"M11 95", M11, 95, "432765432-", 10, 'p', rule06, nullptr,
       [](const Acc& a) {
         const std::int64_t x = Value(a);
         const bool free = x <= 1999999 || (x >= 9000000 && x <= 25999999) || (x >= 396000000 && x <= 499999999) ||
                           (x >= 700000000 && x <= 799999999) || (x >= 910000000 && x <= 989999999);
         return free ? 0 : 99;
       }},
      {"M11 99", M11, 99, "432765432-", 10, 'p', rule06},
      {"M11 A9", M11, Code("A9"), "432765432-", 10, 'p', rule06},
      {"M11 D2", M11, Code("D2"), "432765432-", 10, 'p', rule06},
      {"M11 10", M11, 10, "A98765432-", 10, 'p', rule06},
      {"M11 11", M11, 11, "A98765432-", 10, 'p',
       [](int s, const Acc& a, int c) { return (s % 11 == 1 ? 9 : Mod11Complement(s) % 10) == a[c]; }},
      {"M11 A3", M11, Code("A3"), "A98765432-", 10, 'p', rule06},
      {"M11 A5", M11, Code("A5"), "A98765432-", 10, 'p', rule06},
      {"M11 15", M11, 15, "-----5432-", 10, 'p', rule06},
      {"M11 19", M11, 19, "198765432-", 10, 'p', rule06},
      {"M11 20", M11, 20, "398765432-", 10, 'p', rule06},
      {"M11 23", M11, 23, "765432----", 7, 'p',
       [](int s, const Acc& a, int c) { return (s % 11 == 1 ? a[c - 1] : Mod11Complement(s)) == a[c]; }},
      {"M11 91", M11, 91, "765432----", 7, 'p', rule06},
      {"M11 26", M11, 26, "2765432---", 8, 'p', rule06},
      {"M11 28", M11, 28, "8765432---", 8, 'p', rule06},
      {"M11 69", M11, 69, "8765432---", 8, 'p', rule06, nullptr,
       [](const Acc& a) { return Value(a) >= 930000000 && Value(a) <= 939999999 ? 1 : 99; }},
      {"M11 31", M11, 31, "123456789-", 10, 'p', remainder},
      {"M11 32", M11, 32, "---765432-", 10, 'p', rule06},
      {"M11 51", M11, 51, "---765432-", 10, 'p', rule06},
      {"M11 70", M11, 70, "---765432-", 10, 'p', rule06},
      {"M11 86", M11, 86, "---765432-", 10, 'p', rule06},
      {"M11 88", M11, 88, "---765432-", 10, 'p', rule06},
      {"M11 A8", M11, Code("A8"), "---765432-", 10, 'p', rule06},
      {"M11 1012", M11, 1012, "---765432-", 10, 'p', rule06},
      {"M11 33", M11, 33, "----65432-", 10, 'p', rule06},
      {"M11 84", M11, 84, "----65432-", 10, 'p', mod7},
      {"M11 87", M11, 87, "----65432-", 10, 'p', mod7},
      {"M11 1002", M11, 1002, "----65432-", 10, 'p', mod7},
      {"M11 1003", M11, 1003, "----65432-", 10, 'p', mod9},
      {"M11 1008", M11, 1008, "----65432-", 10, 'p', mod7},
      {"M11 1010", M11, 1010, "----65432-", 10, 'p', mod7},
      {"M11 34", M11, 34, "79A5842---", 8, 'p', rule06},
      {"M11 35", M11, 35, "A98765432-", 10, 'p',
       [](int s, const Acc& a, int c) { return s % 11 == 10 ? a[9] == a[10] : s % 11 == a[c]; }},
      {"M11 36", M11, 36, "-----5842-", 10, 'p', rule06},
      {"M11 37", M11, 37, "----A5842-", 10, 'p', rule06},
      {"M11 38", M11, 38, "---9A5842-", 10, 'p', rule06},
      {"M11 39", M11, 39, "--79A5842-", 10, 'p', rule06},
      {"M11 40", M11, 40, "6379A5842-", 10, 'p', rule06},
      {"M11 42", M11, 42, "-98765432-", 10, 'p', rule06},
      {"M11 44", M11, 44, "-000A5842-", 10, 'p', rule06},
      {"M11 A0", M11, Code("A0"), "-000A5842-", 10, 'p', rule06},
      {"M11 46", M11, 46, "--65432---", 8, 'p', rule06},
      {"M11 47", M11, 47, "---65432--", 9, 'p', rule06},
      {"M11 48", M11, 48, "--765432--", 9, 'p', rule06},
      {"M11 54", M11, 54, "--2765432-", 10, 'p',
       [](int s, const Acc& a, int c) {
         const int r = s % 11;
         return r == 0 || r == 10 || (r != 1 && 11 - r == a[c]);
       }},
      {"M11 55", M11, 55, "878765432-", 10, 'p', rule06},
      {"M11 66", M11, 66, "-70065432-", 10, 'p',
       [](int s, const Acc& a, int c) { return (s % 11 == 0 ? 1 : s % 11 == 1 ? 0 : 11 - s % 11) == a[c]; }},
      {"M11 76", M11, 76, "-765432---", 8, 'p', remainder},
      {"M11 77", M11, 77, "-----54321", 0, 'p', [](int s, const Acc&, int) { return s % 11 == 0; }},
      {"M11 1001", M11, 1001, "-----54345", 0, 'p', [](int s, const Acc&, int) { return s % 11 == 0; }},
      {"M11 85", M11, 85, "--8765432-", 10, 'p', rule06},
      {"M11 90", M11, 90, "--8765432-", 10, 'p', rule06},
      {"M11 1009", M11, 1009, "--8765432-", 10, 'p', rule06},
      {"M11 89", M11, 89, "---765432-", 10, 'x', rule06},
      {"M11 93 front", M11, 93, "65432-----", 6, 'p', rule06, [](const Acc& a) { return Num(a, 1, 4) != 0; }},
      {"M11 93 back", M11, 93, "----65432-", 10, 'p', rule06, [](const Acc& a) { return Num(a, 1, 4) == 0; }},
      {"M11 1007 front", M11, 1007, "65432-----", 6, 'p', mod7, [](const Acc& a) { return Num(a, 1, 4) != 0; }},
      {"M11 1007 back", M11, 1007, "----65432-", 10, 'p', mod7, [](const Acc& a) { return Num(a, 1, 4) == 0; }},
      {"M11 98", M11, 98, "--3713713-", 10, 'p', rule06},
      {"M11 A4", M11, Code("A4"), "---765432-", 10, 'p', rule06},
      {"M11 C1", M11, Code("C1"), "121212121-", 10, 'x',
       [](int s, const Acc& a, int c) {
         const int r = (s - 1 + 11) % 11;
         return (r == 0 ? 0 : 10 - r) == a[c];
       }},
      {"M11 E4", M11, Code("E4"), "298765432-", 10, 'p', rule06},
      {"M11 1004", M11, 1004, "----21212-", 10, 'p', mod10},
      {"M11 1005", M11, 1005, "234567----", 7, 'p', rule06},
      {"M11 1006", M11, 1006, "A987650432", 7, 'p', rule06},
      {"M11 1011", M11, 1011, "---121212-", 10, 'p', mod7},
      {"M11 1013", M11, 1013, "9A5842----", 7, 'p', rule06},
  };
  return v;
}

// Accounts with 0 to 7 leading zeros, so that the value guards and length rules are reached.
Acc RandomAccount(std::mt19937& rng) {
  Acc a{};
  const int zeros = static_cast<int>(rng() % 8);
  for (int p = 1; p <= 10; ++p) a[p] = p <= zeros ? 0 : static_cast<int>(rng() % 10);
  return a;
}

TEST(SchemeParameterSets, EverySetAgreesWithItsWrittenOutWeights) {
  std::mt19937 rng(20240611);
  for (const SetCase& sc : Cases()) {
    int valid = 0;
    int invalid = 0;
    int accounts = 0;
    std::string mismatch;  // the first account where scheme and calculation disagree
    for (int tries = 0; accounts < 60 && tries < 5000 && mismatch.empty(); ++tries) {
      Acc a = RandomAccount(rng);
      if (sc.when && !sc.when(a)) continue;
      ++accounts;
      const int varied = sc.check == 0 ? 10 : sc.check;
      for (int d = 0; d <= 9 && mismatch.empty(); ++d) {
        a[varied] = d;
        if (sc.when && !sc.when(a)) continue;
        const int expected = Expected(sc, a);
        const int actual = sc.scheme(sc.set, ToDigits(a));
        if (actual != expected)
          mismatch = Text(a) + " gives " + std::to_string(actual) + ", expected " + std::to_string(expected);
        (expected == kMethodValid ? valid : invalid) += 1;
      }
    }
    EXPECT_EQ(mismatch, "") << sc.name;
    EXPECT_EQ(accounts, 60) << sc.name;
    EXPECT_GT(valid, 0) << sc.name;  // the rows are not vacuous
    EXPECT_GT(invalid, 0) << sc.name;
  }
}

TEST(SchemeParameterSets, UnknownSetsAreReported) {
  const AccountDigits a = AccountDigitsOf("1234567890");
  EXPECT_EQ(SchemeCrossSum10(1, a), kMethodUnknown);
  EXPECT_EQ(SchemeSum11(1001, a), kMethodUnknown);
  EXPECT_EQ(SchemeMod11(83, a), kMethodUnknown);  // 83 runs on sets 32, 33, 1010 and 1009
  EXPECT_EQ(SchemeMod11(-1, a), kMethodUnknown);
  EXPECT_EQ(SchemeMod11(5000, a), kMethodUnknown);
}

// Guards and the final rules at their special remainders, worked by hand.
TEST(SchemeParameterSets, GuardsAndSpecialRemainders) {
  // Set 02, position 9 has weight 2. 0000000051: S = 10, remainder 10, computed 1.
  EXPECT_EQ(SchemeSum11(2, AccountDigitsOf("0000000051")), kMethodValid);
  // Position 9 = 6: S = 12, remainder 1: set 02 has no check digit for it.
  for (char d = '0'; d <= '9'; ++d)
    EXPECT_EQ(SchemeSum11(2, AccountDigitsOf(std::string("000000006") + d)), kMethodInvalid) << d;
  // The same remainder 1 requires 0 in set 06 and 9 in set 11.
  EXPECT_EQ(SchemeMod11(6, AccountDigitsOf("0000000060")), kMethodValid);
  EXPECT_EQ(SchemeMod11(11, AccountDigitsOf("0000000069")), kMethodValid);
  EXPECT_EQ(SchemeMod11(11, AccountDigitsOf("0000000060")), kMethodInvalid);
  // Set 77, positions 10 to 6 with 1 to 5: 0000000191 has 1 + 18 + 3 = 22, remainder 0;
  // 0000000190 has 21, remainder 10, which is rejected.
  EXPECT_EQ(SchemeMod11(77, AccountDigitsOf("0000000191")), kMethodValid);
  EXPECT_EQ(SchemeMod11(77, AccountDigitsOf("0000000190")), kMethodInvalid);
  // Set 69 leaves 0935000000 untested.
  EXPECT_EQ(SchemeMod11(69, AccountDigitsOf("0935000000")), kMethodUntested);
  // Set 08 accepts any account below 60000 untested, whatever its check digit.
  EXPECT_EQ(SchemeCrossSum10(8, AccountDigitsOf("59998")), kMethodValid);
  EXPECT_EQ(SchemeCrossSum10(8, AccountDigitsOf("59999")), kMethodValid);
  // Set 79 rejects a leading 0 before any sum (0000000000 would pass the arithmetic).
  EXPECT_EQ(SchemeCrossSum10(79, AccountDigitsOf("0000000000")), kMethodInvalid);
  EXPECT_EQ(SchemeCrossSum10(79, AccountDigitsOf("0230012688")), kMethodInvalid);
  // The all-zero account has sum 0 and check digit 0.
  EXPECT_EQ(SchemeCrossSum10(0, AccountDigitsOf("0000000000")), kMethodValid);
}

// --- Special algorithms -------------------------------------------------------------------

int With(int (*scheme)(const AccountDigits&), const char* account) { return scheme(AccountDigitsOf(account)); }

TEST(SpecialSchemes, Transform10) {
  EXPECT_EQ(With(Transform10, "0000000000"), kMethodValid);
  EXPECT_EQ(With(Transform10, "6265206259"), kMethodValid);
  EXPECT_EQ(With(Transform10, "6265206250"), kMethodInvalid);
  // Position 9 uses row 1 (2 -> 5), position 8 row 2 (2 -> 7): 0000000220 has S = 12, check 8.
  EXPECT_EQ(With(Transform10, "0000000228"), kMethodValid);
}

TEST(SpecialSchemes, Scheme17) {
  // Positions 2 to 7 all 0: S = 0, (S - 1) mod 11 = 10, computed 0; position 1 has no weight.
  EXPECT_EQ(With(Scheme17, "5000000012"), kMethodValid);
  EXPECT_EQ(With(Scheme17, "5000000112"), kMethodInvalid);
  // Position 2 = 1 (weight 1): S = 1, r = 0, computed 0; position 3 = 1 (weight 2): S = 2,
  // r = 1, computed 9 in position 8.
  EXPECT_EQ(With(Scheme17, "0100000000"), kMethodValid);
  EXPECT_EQ(With(Scheme17, "0010000900"), kMethodValid);
  EXPECT_EQ(With(Scheme17, "0010000009"), kMethodInvalid);
}

TEST(SpecialSchemes, Scheme24) {
  EXPECT_EQ(With(Scheme24, "4265562596"), kMethodValid);
  // Weights start at the first significant digit: positions 8 and 9 = 1, 2 get 1 and 2:
  // (1 + 1) + (4 + 2) = 8, check digit 8.
  EXPECT_EQ(With(Scheme24, "0000000128"), kMethodValid);
  // A leading 3 to 6 counts as 0; a leading 9 wipes out positions 1 to 3.
  EXPECT_EQ(With(Scheme24, "3000000128"), kMethodValid);
  EXPECT_EQ(With(Scheme24, "9450000128"), kMethodValid);
  // A leading 1 starts the weights at position 1, and the zeros after it count too:
  // 2 + (2 + 3 + 1 + 2 + 3 + 1) + (2 + 2) + (6 + 3) = 27, check digit 7.
  EXPECT_EQ(With(Scheme24, "1000000127"), kMethodValid);
  EXPECT_EQ(With(Scheme24, "1000000128"), kMethodInvalid);
}

TEST(SpecialSchemes, SchemeB9AcceptsComputedPlusFive) {
  // Variant 1 on 0014521353: e mod 11 of positions 9..3 = 6, 1, 4, 3, 7, 10, 2 -> 33 -> 3.
  EXPECT_EQ(SchemeB9(1, AccountDigitsOf("0014521353")), kMethodValid);
  EXPECT_EQ(SchemeB9(1, AccountDigitsOf("0014521358")), kMethodValid);
  EXPECT_EQ(SchemeB9(1, AccountDigitsOf("0014521354")), kMethodInvalid);
  // Variant 2: positions 9..4 with 1..6; 0001000000 -> 6 -> 6 or 1.
  EXPECT_EQ(SchemeB9(2, AccountDigitsOf("0001000006")), kMethodValid);
  EXPECT_EQ(SchemeB9(2, AccountDigitsOf("0001000001")), kMethodValid);
  EXPECT_EQ(SchemeB9(2, AccountDigitsOf("0001000002")), kMethodInvalid);
}

TEST(SpecialSchemes, EserCheck) {
  const BankDigits bank = BankDigitsOf("12345678");
  EXPECT_EQ(EserCheck(52, bank, AccountDigitsOf("0008455819")), kMethodValid);
  EXPECT_EQ(EserCheck(53, bank, AccountDigitsOf("0062741641")), kMethodValid);
  // Positions 5 to 10 all 0: only 5678 and the group remain. Variant 52, group 1 and check
  // digit: weights from the right 2 (check place), 4, 8, 5, 10, 9 -> S = 45+60+35+64+4 = 208,
  // r = 10, 2i + 10 = 10 (mod 11) -> i = 0.
  EXPECT_EQ(EserCheck(52, bank, AccountDigitsOf("0010000000")), kMethodValid);
  EXPECT_EQ(EserCheck(52, bank, AccountDigitsOf("0011000000")), kMethodInvalid);
  // Group 2: S = 212, r = 3, 2i + 3 = 10 (mod 11) -> i = 9.
  EXPECT_EQ(EserCheck(52, bank, AccountDigitsOf("0029000000")), kMethodValid);
  // The bank code's last four digits take part.
  EXPECT_EQ(EserCheck(52, BankDigitsOf("12345679"), AccountDigitsOf("0008455819")), kMethodInvalid);
}

TEST(SpecialSchemes, Scheme87A) {
  // Positions 4 to 9 all 0: no walk, p = 0; position 4 is 0, so 5 is accepted as well.
  EXPECT_EQ(With(Scheme87A, "1230000005"), kMethodValid);
  EXPECT_EQ(With(Scheme87A, "1230000000"), kMethodValid);
  EXPECT_EQ(With(Scheme87A, "1230000006"), kMethodInvalid);
  // Walk from position 8 (x = 0): 1 -> 6 gives x = y = 1, a = 6; 2 gives x = 0, a = 8 -> 3;
  // y = 1: D1[3] = 9, and position 4 is 0, so 4 as well.
  EXPECT_EQ(With(Scheme87A, "0000000129"), kMethodValid);
  EXPECT_EQ(With(Scheme87A, "0000000124"), kMethodValid);
  EXPECT_EQ(With(Scheme87A, "0000000125"), kMethodInvalid);
  // From position 7 (x = 1): 1 -> 6: x = 0, y = 1, a = -6; 2: x = 1, a = -8; 3: x = 0,
  // a = -5 -> 0; y = 1: D1[0] = 7, or 2.
  EXPECT_EQ(With(Scheme87A, "0000001237"), kMethodValid);
  EXPECT_EQ(With(Scheme87A, "0000001232"), kMethodValid);
  EXPECT_EQ(With(Scheme87A, "0000001233"), kMethodInvalid);
  // Positions 4 to 9 = 5,6,0,9,0,0 -> 10,1,5,9,5,5: a = 2, 3, -2, 7, 12, 7 -> 2; y = 0:
  // D0[2] = 3; position 4 is not 0, so there is no second digit.
  EXPECT_EQ(With(Scheme87A, "1235609003"), kMethodValid);
  EXPECT_EQ(With(Scheme87A, "1235609008"), kMethodInvalid);
}

TEST(SpecialSchemes, Scheme57) {
  EXPECT_EQ(With(Scheme57, "0185125434"), kMethodValid);
  for (const char* free : {"4012345678", "5099999999", "9100000001", "9912345678"})
    EXPECT_EQ(With(Scheme57, free), kMethodValid) << free;
  for (const char* zero : {"0012345678", "0000000018"}) EXPECT_EQ(With(Scheme57, zero), kMethodInvalid) << zero;
  // 01 to 31: positions 3 and 4 a month, positions 7 to 9 below 500.
  EXPECT_EQ(With(Scheme57, "0112004990"), kMethodValid);
  EXPECT_EQ(With(Scheme57, "0112005000"), kMethodInvalid);
  EXPECT_EQ(With(Scheme57, "0113000000"), kMethodInvalid);
  EXPECT_EQ(With(Scheme57, "7777770000"), kMethodValid);
  // 32..: check digit in position 3. 3200000000: 3 x 1 + 2 x 2 = 7, check 3 -> 3230000000.
  EXPECT_EQ(With(Scheme57, "3230000000"), kMethodValid);
  EXPECT_EQ(With(Scheme57, "3200000000"), kMethodInvalid);
}

TEST(SpecialSchemes, Scheme75AndC5Short) {
  // Nine digits and position 2 = 9 both use positions 3 to 7 with check position 8:
  // 2, 3, 4, 5, 6 with 2, 1, 2, 1, 2 -> 4 + 3 + 8 + 5 + 12 -> 4+3+8+5+3 = 23, check 7.
  EXPECT_EQ(With(Scheme75, "0123456700"), kMethodValid);
  EXPECT_EQ(With(Scheme75, "0123456800"), kMethodInvalid);
  EXPECT_EQ(With(Scheme75, "1923456712"), kMethodValid);
  // Six digits: positions 5 to 9, check 10: 0000123456 -> 2 + 2 + 6 + 4 + 10 -> 2+2+6+4+1 = 15.
  EXPECT_EQ(With(Scheme75, "0000123455"), kMethodValid);
  EXPECT_EQ(With(SchemeC5Short, "0000123455"), kMethodValid);
  // C5's short scheme takes nine digits on positions 2 to 6 (check 7): 1, 2, 3, 4, 5 ->
  // 2 + 2 + 6 + 4 + 1 = 15, check 5; it knows no other lengths besides 6 and 7.
  EXPECT_EQ(With(SchemeC5Short, "0123455000"), kMethodValid);
  EXPECT_EQ(With(SchemeC5Short, "0123456700"), kMethodInvalid);
  EXPECT_EQ(With(SchemeC5Short, "0012345678"), kMethodInvalid);
}

TEST(SpecialSchemes, Prefix15) {
  EXPECT_EQ(Prefix15(Code("D1"), AccountDigitsOf("6718675537")), kMethodValid);
  EXPECT_EQ(Prefix15(Code("D1"), AccountDigitsOf("8718675537")), kMethodInvalid);
  // C6: the prefix follows position 1. For each, the 15 digits are checked with weights 2, 1
  // from the right (independent calculation here).
  const char* prefixes[10] = {"4451970", "4451981", "4451992", "4451993", "4344992",
                              "4344990", "4344991", "5499570", "4451994", "5499579"};
  for (int first = 0; first <= 9; ++first) {
    std::string digits = std::string(prefixes[first]) + "12345678";
    int s = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const int w = (digits.size() - 1 - i) % 2 == 0 ? 2 : 1;
      const int p = w * (digits[i] - '0');
      s += p / 10 + p % 10;
    }
    const int check = (10 - s % 10) % 10;
    const std::string account = std::to_string(first) + "12345678" + std::to_string(check);
    EXPECT_EQ(Prefix15(Code("C6"), AccountDigitsOf(account)), kMethodValid) << account;
    const std::string twin = std::to_string(first) + "12345678" + std::to_string((check + 1) % 10);
    EXPECT_EQ(Prefix15(Code("C6"), AccountDigitsOf(twin)), kMethodInvalid) << twin;
  }
}

TEST(SpecialSchemes, SchemeD5) {
  // 0001000000: position 4 weight 7 -> S = 7: modulus 11 gives 4, modulus 7 gives 0,
  // modulus 10 gives 3.
  for (const char* ok : {"0001000004", "0001000000", "0001000003"})
    EXPECT_EQ(With(SchemeD5, ok), kMethodValid) << ok;
  EXPECT_EQ(With(SchemeD5, "0001000001"), kMethodInvalid);
  // "99": positions 9 to 3 with 2..8: 8 x 9 + 7 x 9 + 2 x 1 = 137, remainder 5, check 6.
  EXPECT_EQ(With(SchemeD5, "0099000016"), kMethodValid);
  EXPECT_EQ(With(SchemeD5, "0099000013"), kMethodInvalid);
}

TEST(SpecialSchemes, SchemeE1) {
  EXPECT_EQ(With(SchemeE1, "0632469764"), kMethodValid);
  EXPECT_EQ(With(SchemeE1, "1632469764"), kMethodInvalid);
  // 0000000000: 48 x (9+10+11+6+5+4+3+2+1) = 48 x 51 = 2448, mod 11 = 6.
  EXPECT_EQ(With(SchemeE1, "0000000006"), kMethodValid);
}

TEST(SpecialSchemes, Scheme68) {
  // 0400000001 fails (S = 4, check 6) and, with position 2 = 4, is left untested.
  EXPECT_EQ(With(Scheme68, "0400000001"), kMethodUntested);
  EXPECT_EQ(With(Scheme68, "0400000006"), kMethodValid);
  EXPECT_EQ(With(Scheme68, "0500000001"), kMethodInvalid);
  // The second try without positions 3 and 4: 0011000000 -> S = 2 + 1 = 3 fails check 7,
  // without them S = 0 and check 0.
  EXPECT_EQ(With(Scheme68, "0011000000"), kMethodValid);
  // Ten digits: positions 4 to 9 only.
  EXPECT_EQ(With(Scheme68, "9990000000"), kMethodValid);
}

TEST(SpecialSchemes, Scheme97AndScheme30) {
  EXPECT_EQ(With(Scheme97, "0000000121"), kMethodValid);  // 12 mod 11 = 1
  EXPECT_EQ(With(Scheme97, "0000000110"), kMethodValid);  // 11 mod 11 = 0
  EXPECT_EQ(With(Scheme97, "0000000120"), kMethodInvalid);
  // Scheme30: 2, 0, 0, 0, 0, 1, 2, 1, 2 from the left: 1000001000 -> 2 + 2 = 4, check 6.
  EXPECT_EQ(With(Scheme30, "1000001006"), kMethodValid);
  EXPECT_EQ(With(Scheme30, "1111101006"), kMethodValid);  // positions 2 to 5 carry no weight
  EXPECT_EQ(With(Scheme30, "1000001007"), kMethodInvalid);
}

}  // namespace
}  // namespace tessaro::checkdigit
