/*
 * Computes the check-digit schemes that a single WeightedSum parameter set does not cover. These
 * are table transforms, numbers rebuilt with bank-code digits, 15-digit prefixed numbers, a digit
 * state machine and rules chosen by leading digits. Each function reads positions 1 to 10, with
 * position 10 the check digit, and returns Verdict's valid or invalid or passes on Evaluate's
 * result. The exceptions are Scheme68, which may report untested, and Prefix15, which reports
 * unknown for an unlisted method. All tables are constant and checked at compile time, so calls
 * share no mutable state and may run in any order.
 */
#include "checkdigit/special_schemes.hpp"

#include <array>
#include <string_view>

#include "checkdigit/check_account.hpp"
#include "checkdigit/method_codes.hpp"
#include "checkdigit/weighted_sum.hpp"

namespace tessaro::checkdigit {

namespace {

using enum FinalRule;
using enum Product;
constexpr Direction kRightwards = Direction::kRightwards;

// Maps a comparison onto the method result codes: true gives 0, false gives -1.
int Verdict(bool valid) { return valid ? kMethodValid : kMethodInvalid; }

// Digit sum of a product below 100: 2 × 8 = 16 gives 7.
int CrossSum(int product) { return product / 10 + product % 10; }

// --- Transform10
constexpr std::uint8_t kTransformRows[4][10] = {
    {0, 1, 5, 9, 3, 7, 4, 8, 2, 6},
    {0, 1, 7, 6, 9, 8, 3, 2, 5, 4},
    {0, 1, 8, 4, 6, 2, 9, 5, 7, 3},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
};
// Row (1..4) used for positions 1 to 9: position 9 starts with row 1 and the rows rotate
// leftwards.
constexpr int kTransformRowOfPosition[9] = {1, 4, 3, 2, 1, 4, 3, 2, 1};

// --- Scheme17, Scheme30
constexpr WeightedSum kScheme17 = MakeSum("0121212", 1, 8, kCrossSum, kMinusOneMod11, kRightwards);
// MakeSum's second and third arguments are the first weighted position and the check position.
// Here nine weights start at position 1 and position 10 is checked.
constexpr WeightedSum kScheme30 = MakeSum("200001212", 1, 10, kPlain, kMod10, kRightwards);

// --- SchemeB9
constexpr int kB9Variant1Weights[7] = {1, 3, 2, 1, 3, 2, 1};  // positions 9, 8, ..., 3
constexpr int kB9Variant2Weights[6] = {1, 2, 3, 4, 5, 6};     // positions 9, 8, ..., 4

// --- EserCheck: weights from the right end of the rebuilt number leftwards.
constexpr int kEserWeights[12] = {2, 4, 8, 5, 10, 9, 7, 3, 6, 1, 2, 4};
// The rebuilt number holds four bank digits, then the two group digits. Index 5 is therefore the
// second group digit, account position 4 in both variants, and it holds the check digit.
constexpr std::size_t kEserCheckPlace = 5;  // the sixth digit of the rebuilt number

// --- Scheme57: what the number in positions 1 and 2 asks for.
enum class Rule57 : std::uint8_t {
  // Only the value 00 keeps this, because the ranges cover 1 to 99.
  kInvalid,
  kLuhn,        // weights 1, 2 from position 1, check position 10; 777777 and 888888 are valid
  kMiddleCheck, // weights 1, 2, 0, 1, 2, ... on positions 1 to 10, check position 3
  kValid,
  kDateLike,    // positions 3 and 4 a month 1 to 12, positions 7 to 9 below 500
};
// from and to are inclusive bounds on the number in positions 1 and 2.
struct Range57 {
  int from;
  int to;
  Rule57 rule;
};
// The ranges must not overlap, because MakeRules57 lets a later range overwrite an earlier one.
constexpr Range57 kRules57[] = {
    {1, 31, Rule57::kDateLike},
    {32, 39, Rule57::kMiddleCheck}, {40, 40, Rule57::kValid},       {41, 49, Rule57::kMiddleCheck},
    {50, 50, Rule57::kValid},       {51, 51, Rule57::kLuhn},        {52, 54, Rule57::kMiddleCheck},
    {55, 55, Rule57::kLuhn},        {56, 60, Rule57::kMiddleCheck}, {61, 61, Rule57::kLuhn},
    {62, 63, Rule57::kMiddleCheck}, {64, 66, Rule57::kLuhn},        {67, 69, Rule57::kMiddleCheck},
    {70, 70, Rule57::kLuhn},        {71, 72, Rule57::kMiddleCheck}, {73, 82, Rule57::kLuhn},
    {83, 87, Rule57::kMiddleCheck}, {88, 88, Rule57::kLuhn},        {89, 90, Rule57::kMiddleCheck},
    {91, 91, Rule57::kValid},       {92, 93, Rule57::kMiddleCheck}, {94, 95, Rule57::kLuhn},
    {96, 98, Rule57::kMiddleCheck}, {99, 99, Rule57::kValid},
};
constexpr std::array<Rule57, 100> MakeRules57() {
  std::array<Rule57, 100> t{};  // 0: kInvalid
  for (const Range57& r : kRules57)
    for (int v = r.from; v <= r.to; ++v) t[static_cast<std::size_t>(v)] = r.rule;
  return t;
}
// Indexed by Number(1, 2), which is always 0 to 99.
constexpr std::array<Rule57, 100> kRule57Of = MakeRules57();
constexpr WeightedSum kScheme57Luhn = MakeSum("121212121", 1, 10, kCrossSum, kMod10, kRightwards);
constexpr WeightedSum kScheme57Middle = MakeSum("1201212121", 1, 3, kCrossSum, kMod10, kRightwards);
constexpr std::int64_t kScheme57Exception = 185125434;

// --- Scheme75 and SchemeC5Short: five positions, weights 2, 1, 2, 1, 2 from the left.
constexpr WeightedSum kFiveFrom5 = MakeSum("21212", 5, 10, kCrossSum, kMod10, kRightwards);
// From 3: positions 3 to 7 with the check in position 8. From 2: positions 2 to 6 with the check
// in position 7.
constexpr WeightedSum kFiveFrom3 = MakeSum("21212", 3, 8, kCrossSum, kMod10, kRightwards);
constexpr WeightedSum kFiveFrom2 = MakeSum("21212", 2, 7, kCrossSum, kMod10, kRightwards);

// A 9 in position 2 counts as nine digits even for a ten-digit account, so 1912345678 is treated
// as length 9.
int LengthFor75(const AccountDigits& n) { return n.At(2) == 9 ? 9 : n.Significant(); }

// --- Prefix15
struct Prefix15Row {
  // The method number a caller passes to Prefix15 to pick this row.
  int method;
  DigitRange invalidWhen;   // accounts the method rejects before any sum
  std::string_view prefix;  // empty: chosen by position 1 from kC6Prefixes
  int firstPosition;        // the account digits from here to position 9 follow the prefix
};
// Prefix15 uses the first row whose method matches. D1, D4 and E2 put positions 1 to 9 after six
// prefix digits, and C6 puts positions 2 to 9 after seven, so each number has 15 digits.
constexpr Prefix15Row kPrefix15[] = {
    {Code("D1"), Positions(1, 1, 8, 8), "436338", 1},
    {Code("D4"), Positions(1, 1, 0, 0), "428259", 1},
    {Code("E2"), Positions(1, 1, 6, 9), "438320", 1},
    {Code("C6"), kAlways, "", 2},
};
// Indexed by the digit in position 1.
constexpr std::string_view kC6Prefixes[10] = {
    "4451970", "4451981", "4451992", "4451993", "4344992", "4344990", "4344991", "5499570", "4451994", "5499579",
};
// Compile-time guard that prefix length plus (10 − firstPosition) is 15 for every row. Without it,
// Prefix15 would write past its 15-element array.
constexpr bool Prefix15Complete() {
  for (const Prefix15Row& row : kPrefix15) {
    if (!row.prefix.empty() && row.prefix.size() + static_cast<std::size_t>(10 - row.firstPosition) != 15) return false;
    if (row.prefix.empty())
      for (const std::string_view p : kC6Prefixes)
        if (p.size() + static_cast<std::size_t>(10 - row.firstPosition) != 15) return false;
  }
  return true;
}
static_assert(Prefix15Complete(), "every prefixed number has 15 digits");

// --- SchemeD5
constexpr WeightedSum kD5Mod11 = MakeSum("234567", 9, 10, kPlain, kMod11);
constexpr WeightedSum kD5Mod7 = MakeSum("234567", 9, 10, kPlain, kMod7);
constexpr WeightedSum kD5Mod10 = MakeSum("234567", 9, 10, kPlain, kMod10);
constexpr WeightedSum kD5Ledger = MakeSum("2345678", 9, 10, kPlain, kMod11Strict);

// --- SchemeE1: weights of positions 1 to 9, applied to the character codes ("0" is 48).
constexpr int kE1Weights[9] = {9, 10, 11, 6, 5, 4, 3, 2, 1};

// --- Scheme68
constexpr WeightedSum kScheme68Nine = MakeSum("212121212", 9, 10, kCrossSum, kMod10);
constexpr WeightedSum kScheme68Six = MakeSum("212121", 9, 10, kCrossSum, kMod10);

// A zero in position 1 selects the nine-weight sum; any other digit selects the six-weight one.
int Scheme68Sub(const AccountDigits& a) { return Evaluate(a.At(1) == 0 ? kScheme68Nine : kScheme68Six, a); }

}  // namespace

// Adds one table value per position 1 to 9, taking the digit's entry from the row assigned to that
// position. The expected check is the sum's distance to the next multiple of 10: a sum of 37
// expects 3, and 40 expects 0.
int Transform10(const AccountDigits& n) {
  int s = 0;
  // Rows are numbered 1 to 4 in kTransformRowOfPosition, hence the −1.
  for (int p = 1; p <= 9; ++p) s += kTransformRows[kTransformRowOfPosition[p - 1] - 1][n.At(p)];
  return Verdict((10 - s % 10) % 10 == n.At(10));
}

int Scheme17(const AccountDigits& n) { return Evaluate(kScheme17, n); }

// Index 0 of d is unused. A 3 to 6 in position 1 is cleared, and a 9 clears positions 1 to 3.
int Scheme24(const AccountDigits& n) {
  std::array<int, 10> d{};  // d[p] for positions 1 to 9
  for (int p = 1; p <= 9; ++p) d[static_cast<std::size_t>(p)] = n.At(p);
  if (d[1] >= 3 && d[1] <= 6) {
    d[1] = 0;
  } else if (d[1] == 9) {
    d[1] = d[2] = d[3] = 0;
  }
  // Summing starts at the first nonzero position. If all are zero, p reaches 10, the sum stays 0
  // and the check must be 0.
  std::size_t p = 1;
  while (p <= 9 && d[p] == 0) ++p;
  int s = 0;
  for (int k = 0; p <= 9; ++p, ++k) {
    const int w = k % 3 + 1;
    // Weights cycle 1, 2, 3 from that position, and each term is reduced mod 11 on its own. The
    // digits 7, 5, 9 give 8 + 1 + 8 = 17, expecting 7.
    s += (w * d[p] + w) % 11;
  }
  return Verdict(s % 10 == n.At(10));
}

int SchemeB9(int variant, const AccountDigits& n) {
  int computed = 0;
  if (variant == 1) {
    int s = 0;
    for (int i = 0; i < 7; ++i) {
      const int w = kB9Variant1Weights[i];
      s += (w * n.At(9 - i) + w) % 11;
    }
    computed = s % 10;
  } else {
    int s = 0;
    for (int i = 0; i < 6; ++i) s += kB9Variant2Weights[i] * n.At(9 - i);
    computed = s % 11 % 10;
  }
  const int check = n.At(10);
  // Either the computed digit or that digit plus 5 mod 10 passes, so a computed 7 accepts 7 or 2.
  return Verdict(computed == check || (computed + 5) % 10 == check);
}

// Rebuilds a number from the bank code's positions 5 to 8, two group digits and account positions
// 5 to 10 without leading zeros. That is at most 12 digits, one per weight. It then solves for the
// digit at the check place that makes the weighted sum leave remainder 10 mod 11.
int EserCheck(int variant, const BankDigits& bank, const AccountDigits& n) {
  std::array<int, 12> s{};
  std::size_t len = 0;
  std::array<int, 4> b4 = {bank.At(5), bank.At(6), bank.At(7), bank.At(8)};
  std::array<int, 3> group{};
  std::size_t groupLen = 0;
  if (variant == 53) {
    // The third digit of the bank code's tail comes from position 3; the group keeps
    // positions 2 and 4.
    b4[2] = n.At(3);
    group = {n.At(2), n.At(4), 0};
    groupLen = 2;
  } else {
    group = {n.At(3), n.At(4), 0};
    groupLen = 2;
  }
  for (const int d : b4) s[len++] = d;
  for (std::size_t i = 0; i < groupLen; ++i) s[len++] = group[i];
  int p = 5;
  while (p <= 10 && n.At(p) == 0) ++p;  // the rest loses its leading zeros
  for (; p <= 10; ++p) s[len++] = n.At(p);

  int sum = 0;
  int placeWeight = 0;
  for (std::size_t i = 0; i < len; ++i) {
    // Weights are counted from the right end, so the last digit gets 2 whatever len is.
    const int w = kEserWeights[len - 1 - i];
    if (i == kEserCheckPlace) {
      placeWeight = w;
    } else {
      sum += w * s[i];
    }
  }
  const int r = sum % 11;
  // Every Eser weight is nonzero mod 11, so exactly one i from 0 to 10 matches. A match of 10
  // equals no digit, and the result is invalid.
  for (int i = 0; i <= 15; ++i)
    if ((placeWeight * i + r) % 11 == 10) return Verdict(i == n.At(4));
  return kMethodInvalid;
}

// Works through positions 4 to 9 from the first nonzero one, recoding 0, 1, 5 and 6 and updating
// x, y and the total a digit by digit. The expected check is read from kD0 or kD1 by y and a mod
// 5.
int Scheme87A(const AccountDigits& n) {
  constexpr int kD0[5] = {0, 4, 3, 2, 6};
  constexpr int kD1[5] = {7, 1, 5, 9, 8};
  std::array<int, 12> k{};  // k[1..10]; positions 1 to 3 count as 0
  for (int p = 4; p <= 10; ++p) k[static_cast<std::size_t>(p)] = n.At(p);
  std::size_t i = 4;
  while (i <= 10 && k[i] == 0) ++i;
  // x starts as the parity of the first significant position.
  int x = static_cast<int>(i % 2);
  int y = 0;
  int a = 0;
  while (i < 10) {
    int p = k[i];
    switch (p) {
      case 0: p = 5; break;
      case 1: p = 6; break;
      case 5: p = 10; break;
      case 6: p = 1; break;
      default: break;
    }
    k[i] = p;
    if (x == y) {
      if (p < 6) {
        x = (x == 0 && y == 0) ? 1 : 0;
        a += p;
      } else if (x == 1 || y == 1) {
        x = 0;
        y = 0;
        a += p;
      } else {
        x = 1;
        y = 1;
        a += 12 - p;
      }
    } else {
      if (p < 6) {
        x = 1 - x;
        a -= p;
      } else if (x == 1) {
        x = 0;
        y = 1;
        a -= p;
      } else {
        x = 1;
        y = 0;
        a += p - 12;
      }
    }
    ++i;
  }
  // Keeps a in 0 to 4 even when it went negative: −7 becomes 3.
  a = (a % 5 + 5) % 5;
  int p = y == 0 ? kD0[a] : kD1[a];
  if (p == n.At(10)) return kMethodValid;
  // With a zero in position 4, the check digit shifted by 5 is accepted too.
  if (n.At(4) == 0) {
    p = p < 5 ? p + 5 : p - 5;
    if (p == n.At(10)) return kMethodValid;
  }
  return kMethodInvalid;
}

// The number in positions 1 and 2 picks the rule.
int Scheme57(const AccountDigits& n) {
  switch (kRule57Of[static_cast<std::size_t>(n.Number(1, 2))]) {
    case Rule57::kLuhn: {
      const std::int64_t first6 = n.Number(1, 6);
      if (first6 == 777777 || first6 == 888888) return kMethodValid;
      return Evaluate(kScheme57Luhn, n);
    }
    case Rule57::kMiddleCheck: return Evaluate(kScheme57Middle, n);
    case Rule57::kValid: return kMethodValid;
    case Rule57::kDateLike: {
      const std::int64_t month = n.Number(3, 4);
      if (month >= 1 && month <= 12 && n.Number(7, 9) < 500) return kMethodValid;
      return Verdict(n.Value() == kScheme57Exception);
    }
    case Rule57::kInvalid: break;
  }
  return kMethodInvalid;
}

int Scheme30(const AccountDigits& n) { return Evaluate(kScheme30, n); }

// Lengths 6 and 7 use positions 5 to 9, and length 9 uses positions 3 to 7. Every other length,
// including 8 and 10, uses positions 2 to 6.
int Scheme75(const AccountDigits& n) {
  const int length = LengthFor75(n);
  if (length == 6 || length == 7) return Evaluate(kFiveFrom5, n);
  if (length == 9) return Evaluate(kFiveFrom3, n);
  return Evaluate(kFiveFrom2, n);
}

// Same as Scheme75 except that nine digits use positions 2 to 6, and lengths other than 6, 7 and 9
// are invalid.
int SchemeC5Short(const AccountDigits& n) {
  const int length = LengthFor75(n);
  if (length == 6 || length == 7) return Evaluate(kFiveFrom5, n);
  if (length == 9) return Evaluate(kFiveFrom2, n);
  return kMethodInvalid;
}

// Weights 2, 1, 2, 1 … run from the right end of the 15-digit number, and each product contributes
// its digit sum. The check in position 10 must bring the total to a multiple of 10.
int Prefix15(int method, const AccountDigits& n) {
  for (const Prefix15Row& row : kPrefix15) {
    if (row.method != method) continue;
    if (row.invalidWhen.from != 0 && Holds(row.invalidWhen, n)) return kMethodInvalid;
    const std::string_view prefix = row.prefix.empty() ? kC6Prefixes[n.At(1)] : row.prefix;
    std::array<int, 15> digits{};
    std::size_t len = 0;
    for (const char c : prefix) digits[len++] = c - '0';
    for (int p = row.firstPosition; p <= 9; ++p) digits[len++] = n.At(p);
    int s = 0;
    for (std::size_t i = 0; i < len; ++i) {
      const int w = (len - 1 - i) % 2 == 0 ? 2 : 1;  // the last digit gets 2
      s += CrossSum(w * digits[i]);
    }
    return Verdict((10 - s % 10) % 10 == n.At(10));
  }
  return kMethodUnknown;
}

// A 99 in positions 3–4 is decided by the strict ledger sum alone. Otherwise any of the three
// moduli being valid suffices, and an untested result counts as a failure.
int SchemeD5(const AccountDigits& n) {
  if (n.Number(3, 4) == 99) return Evaluate(kD5Ledger, n);
  return Verdict(Evaluate(kD5Mod11, n) == kMethodValid || Evaluate(kD5Mod7, n) == kMethodValid ||
                 Evaluate(kD5Mod10, n) == kMethodValid);
}

// Position 1 must be zero. Weights multiply character codes, so digit d adds w × (48 + d), and a
// remainder of 10 matches no check digit.
int SchemeE1(const AccountDigits& n) {
  if (n.At(1) != 0) return kMethodInvalid;
  int s = 0;
  for (int p = 1; p <= 9; ++p) s += kE1Weights[p - 1] * ('0' + n.At(p));
  const int computed = s % 11;  // 10 equals no digit
  return Verdict(computed == n.At(10));
}

// The second try runs only after a negative first result with position 1 zero. It clears positions
// 3 and 4, and a 4 in position 2 turns its outcome into untested.
int Scheme68(const AccountDigits& n) {
  const int r = Scheme68Sub(n);
  if (r >= 0 || n.At(1) != 0) return r;
  AccountDigits without34 = n;
  without34.Set(3, 0);
  without34.Set(4, 0);
  const int second = Scheme68Sub(without34);
  return n.At(2) == 4 ? kMethodUntested : second;
}

// Positions 1 to 9 read as one number, taken mod 11 and then mod 10. For 123456789 the remainder
// is 5, so the check is 5.
int Scheme97(const AccountDigits& n) { return Verdict(n.Number(1, 9) % 11 % 10 == n.At(10)); }

}  // namespace tessaro::checkdigit
