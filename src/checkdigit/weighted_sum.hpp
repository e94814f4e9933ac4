// checkdigit/weighted_sum: the weighted-sum engine under most check-digit methods, and the
// five parameterised schemes built on it.
//
// A weighted sum multiplies account positions with weights, optionally reduces each product,
// adds them up and turns the sum into a computed check digit by a final rule; the account is
// valid when that digit equals the digit at the check position. The schemes differ only in
// their parameter sets, which are rows of data (see weighted_sum.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "checkdigit/account_digits.hpp"
#include "support/chars.hpp"

namespace tessaro::checkdigit {

// What is added for each weighted position.
enum class Product : std::uint8_t {
  kPlain,       // weight x digit
  kCrossSum,    // the cross sum of weight x digit (tens digit plus units digit)
  kUnitsDigit,  // the units digit of weight x digit
};

// How the sum S becomes the computed check digit; r is S mod 11 where a rule says so. A
// computed value of 10 or more never equals a digit and so makes the account invalid.
enum class FinalRule : std::uint8_t {
  kMod10,                 // modulus 10 complement: (10 - S mod 10) mod 10
  kDigitSumMod10,         // S replaced by its digit sum until one digit is left, then (10 - S) mod 10
  kSumMod10,              // S mod 10
  kMod10Plus7,            // modulus 10 complement of S + 7
  kHalfDecade,            // distance from S up to the next number ending in 5
  kMod7,                  // modulus 7 complement
  kMod9,                  // modulus 9 complement
  kSevenMinus,            // 7 - ((S mod 10) mod 7), a value from 1 to 7
  kMod11Strict,           // r = 0 gives 0, r = 1 makes the account invalid, otherwise 11 - r
  kMod11,                 // r = 0 or r = 1 gives 0, otherwise 11 - r
  kMod11TenIsOne,         // r = 0 gives 0, otherwise 11 - r, and 10 becomes 1
  kMod11OneIsNine,        // as kMod11, but r = 1 gives 9
  kMod11OneIsLeftDigit,   // as kMod11, but r = 1 gives the digit just left of the check position
  kMod11ZeroIsOne,        // r = 0 gives 1, r = 1 gives 0, otherwise 11 - r
  kMod11ZeroOrTenValid,   // r = 0 or 10: valid whatever the check digit; r = 1 invalid; else 11 - r
  kMod11NineBranch,       // 11 - r (r = 0 gives 11); 10 and 11 are only allowed when position 1
                          // is 9 and then require the check digit 7 and 8
  kRemainder,             // r itself; r = 10 makes the account invalid
  kRemainderOrTwinDigits, // r itself; r = 10: valid exactly when positions 9 and 10 are equal
  kZeroRemainder,         // no check digit: valid exactly when r is 0
  kMinusOneMod11,         // r = (S - 1) mod 11 from 0 to 10; 0 when r is 0, otherwise 10 - r
};

enum class Direction : std::uint8_t {
  kLeftwards,   // the first weight on the start position, then one position further left each
  kRightwards,  // the first weight on the start position, then one position further right each
};

// One weighted sum with its weights laid out on the ten positions.
struct WeightedSum {
  std::array<std::uint8_t, 10> weight{};  // weight[0] belongs to position 1
  std::uint8_t check = 0;                  // check position; 0 when the sum alone decides
  Product product = Product::kPlain;
  FinalRule rule = FinalRule::kMod10;
};

// A weight written as one character: "0".."9", "A" = 10, "B" = 11.
constexpr int WeightValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c == 'A') return 10;
  if (c == 'B') return 11;
  throw "weights are 0..9, A or B";
}

// Builds a weighted sum from a weight text as the method definitions write it. Only evaluated
// while compiling: a weight list that runs off the account, or a check position that carries
// a weight, is a compile error.
constexpr WeightedSum MakeSum(std::string_view weights, int start, int check, Product product, FinalRule rule,
                              Direction direction = Direction::kLeftwards) {
  WeightedSum s;
  const int step = direction == Direction::kLeftwards ? -1 : 1;
  int position = start;
  for (const char c : weights) {
    if (position < 1 || position > 10) throw "weight list runs off the account";
    s.weight[static_cast<std::size_t>(position - 1)] = static_cast<std::uint8_t>(WeightValue(c));
    position += step;
  }
  if (check < 0 || check > 10) throw "check position out of range";
  if (check == 0 && rule != FinalRule::kZeroRemainder) throw "only a zero-remainder rule has no check position";
  if (check > 0 && s.weight[static_cast<std::size_t>(check - 1)] != 0) throw "the check position carries a weight";
  s.check = static_cast<std::uint8_t>(check);
  s.product = product;
  s.rule = rule;
  return s;
}

// kMethodValid or kMethodInvalid.
int Evaluate(const WeightedSum& sum, const AccountDigits& account);

// The digits of positions `from` to `to`, read as one number, lie from `lo` to `hi`.
// A range with `from` 0 always holds.
struct DigitRange {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
  std::int64_t lo = 0;
  std::int64_t hi = 0;
};
inline constexpr DigitRange kAlways{};
constexpr DigitRange Positions(int from, int to, std::int64_t lo, std::int64_t hi) {
  return DigitRange{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), lo, hi};
}
// The whole account's value lies from `lo` to `hi`.
constexpr DigitRange Accounts(std::int64_t lo, std::int64_t hi) { return Positions(1, 10, lo, hi); }
constexpr bool Holds(const DigitRange& range, const AccountDigits& account) {
  if (range.from == 0) return true;
  const std::int64_t v = account.Number(range.from, range.to);
  return v >= range.lo && v <= range.hi;
}

// The five schemes: (parameter set, account) -> MethodResult. A parameter set is named by the
// method number of the code it serves, or by its number from 1001 up; a set the scheme does
// not know gives kMethodUnknown.
int SchemeCrossSum10(int set, const AccountDigits& account);
int SchemeSum10(int set, const AccountDigits& account);
int SchemeSum11(int set, const AccountDigits& account);
int SchemeLeft11(int set, const AccountDigits& account);
int SchemeMod11(int set, const AccountDigits& account);

}  // namespace tessaro::checkdigit
