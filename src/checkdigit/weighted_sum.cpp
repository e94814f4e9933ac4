/*
 * Checks an account against one parameter set of a weighted-sum scheme. Each scheme's sets are
 * written as rows of four tables (weights, final rules, product kinds, guards), and Compile turns
 * them at compile time into a CompiledScheme. That is a set of flat arrays of ready WeightedSum
 * rows and guards, with one span per set key pointing into them. At run time a scheme function
 * maps the set number to its key and tries that set's guards in order. If no guard holds, Evaluate
 * is called on the first weight row whose condition holds; it forms the sum and applies the final
 * rule.
 */
#include "checkdigit/weighted_sum.hpp"

#include "checkdigit/check_account.hpp"
#include "checkdigit/method_codes.hpp"

namespace tessaro::checkdigit {

namespace {

// Adds the decimal digits of s once, e.g. 89 gives 8 + 9 = 17. Zero or a negative s gives 0;
// kDigitSumMod10 repeats the call until one digit is left.
int DigitSum(int s) {
  int d = 0;
  for (; s > 0; s /= 10) d += s % 10;
  return d;
}

constexpr int kNoDigit = -1;  // a computed value that no check digit can equal

}  // namespace

// Forms S in one pass over all ten positions, where unweighted positions, including the check
// position, add 0. It takes r = S mod 11 once and then maps S or r to a computed digit. Rules that
// decide without a check digit return early, so At(sum.check) is only reached with a check
// position from 1 to 10.
int Evaluate(const WeightedSum& sum, const AccountDigits& account) {
  int s = 0;
  switch (sum.product) {
    case Product::kPlain:
      for (std::size_t i = 0; i < 10; ++i) s += sum.weight[i] * account.digit[i];
      break;
    case Product::kCrossSum:
      for (std::size_t i = 0; i < 10; ++i) {
        const int p = sum.weight[i] * account.digit[i];  // below 100
        s += p / 10 + p % 10;
      }
      break;
    case Product::kUnitsDigit:
      // Multiplication and % bind left to right, so this adds (weight x digit) mod 10: weight 7 on
      // digit 8 adds 6.
      for (std::size_t i = 0; i < 10; ++i) s += sum.weight[i] * account.digit[i] % 10;
      break;
  }

  // r is taken from the original S, before kDigitSumMod10 below rewrites s.
  const int r = s % 11;
  int computed = kNoDigit;
  switch (sum.rule) {
    // S = 37 gives 3 and S = 40 gives 0; the outer mod keeps the result a single digit.
    case FinalRule::kMod10: computed = (10 - s % 10) % 10; break;
    case FinalRule::kDigitSumMod10:
      while (s > 9) s = DigitSum(s);
      computed = (10 - s) % 10;
      break;
    case FinalRule::kSumMod10: computed = s % 10; break;
    case FinalRule::kMod10Plus7: computed = (10 - (s + 7) % 10) % 10; break;
    // S = 32 gives d = 2 and 5 - 2 = 3 (up to 35). S = 37 gives 15 - 7 = 8 (up to 45). S = 35
    // gives 10, which the mod turns into 0.
    case FinalRule::kHalfDecade: {
      const int d = s % 10;
      computed = (d < 5 ? 5 - d : 15 - d) % 10;
      break;
    }
    case FinalRule::kMod7: computed = (7 - s % 7) % 7; break;
    case FinalRule::kMod9: computed = (9 - s % 9) % 9; break;
    // S = 38 gives 7 - 1 = 6, and S = 30 or 37 gives 7, so the result runs from 1 to 7 and is
    // never 0.
    case FinalRule::kSevenMinus: computed = 7 - (s % 10) % 7; break;
    case FinalRule::kMod11Strict: computed = r == 0 ? 0 : 11 - r; break;
    case FinalRule::kMod11: computed = r <= 1 ? 0 : 11 - r; break;
    case FinalRule::kMod11TenIsOne:
      computed = r == 0 ? 0 : 11 - r;
      if (computed == 10) computed = 1;
      break;
    case FinalRule::kMod11OneIsNine: computed = r == 0 ? 0 : r == 1 ? 9 : 11 - r; break;
    // The digit just left of the check position, e.g. position 9 when the check digit sits in
    // position 10.
    case FinalRule::kMod11OneIsLeftDigit: computed = r == 0 ? 0 : r == 1 ? account.At(sum.check - 1) : 11 - r; break;
    case FinalRule::kMod11ZeroIsOne: computed = r == 0 ? 1 : r == 1 ? 0 : 11 - r; break;
    case FinalRule::kMod11ZeroOrTenValid:
      // Accepted before the check digit is read at all.
      if (r == 0 || r == 10) return kMethodValid;
      // r = 1 gives kNoDigit, which no digit equals.
      computed = r == 1 ? kNoDigit : 11 - r;
      break;
    case FinalRule::kMod11NineBranch:
      computed = 11 - r;
      // r = 0 gives 11 and r = 1 gives 10. These stand only when position 1 holds 9, and then the
      // check digit must be 8 or 7 respectively.
      if (computed >= 10) computed = account.At(1) != 9 ? kNoDigit : computed == 10 ? 7 : 8;
      break;
    case FinalRule::kRemainder: computed = r; break;
    case FinalRule::kRemainderOrTwinDigits:
      // When r is 10 the check digit is not compared with r; positions 9 and 10 must match
      // instead.
      if (r == 10) return account.At(9) == account.At(10) ? kMethodValid : kMethodInvalid;
      computed = r;
      break;
    case FinalRule::kZeroRemainder: return r == 0 ? kMethodValid : kMethodInvalid;
    case FinalRule::kMinusOneMod11: {
      // The added 11 keeps m in 0..10 when S is 0, since C++ % keeps the sign of -1. S = 0 gives m
      // = 10 and digit 0; S = 13 gives m = 1 and digit 9.
      const int m = ((s - 1) % 11 + 11) % 11;
      computed = m == 0 ? 0 : 10 - m;
      break;
    }
  }
  // A computed value of 10 or more, or kNoDigit, never matches and so gives kMethodInvalid.
  return computed == account.At(sum.check) ? kMethodValid : kMethodInvalid;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Parameter tables. Each scheme states its sets in up to four tables, the way the method
// definitions do: weight rows (weights, start, check position; a row may apply only while a
// digit condition holds, and the first row of a set whose condition holds is used), final
// rules and product kinds where a set departs from the scheme's default, and guards that
// settle an account before any sum is formed. Sets are listed by code ("00", "A2") or by
// number ("1001").

struct WeightRow {
  // Blank-separated names of the sets the row belongs to; each named set receives its own copy of
  // the row.
  std::string_view sets;
  // The row is used only while this holds; a set's rows are tried in table order.
  DigitRange when;
  // One character per weight, laid from start in the given direction. For example, "212121212" at
  // start 9 going leftwards puts 2 on position 9, 1 on position 8, and so on down to 2 on position
  // 1.
  std::string_view weights;
  int start;
  // Must carry no weight; it may be 0 only with kZeroRemainder.
  int check;
  Direction direction = Direction::kLeftwards;
};
struct RuleRow {
  std::string_view sets;
  FinalRule rule;
};
struct ProductRow {
  std::string_view sets;
  Product product;
};
struct GuardRow {
  std::string_view sets;
  DigitRange range;
  int result;  // the MethodResult when the range holds
};

using enum FinalRule;
using enum Product;

// --- SchemeCrossSum10: modulus 10, weights 2 and 1, products replaced by their cross sums.
constexpr WeightRow kCrossSum10Weights[] = {
    {"00 08 21 27 41 45 59 74 78 A2 A3 A5 A6 A7 B4 B5 C5 D7 E0 1001", kAlways, "212121212", 9, 10},
    {"13 63", kAlways, "212121", 7, 8},
    {"60 A1", kAlways, "2121212", 9, 10},
    {"61", Positions(9, 9, 8, 8), "2102121212", 10, 8},
    {"65", Positions(9, 9, 9, 9), "2102121212", 10, 8},
    {"61 65 67", kAlways, "2121212", 7, 8},
    {"62", kAlways, "21212", 7, 8},
    {"72 73", kAlways, "212121", 9, 10},
    {"79", Positions(1, 1, 3, 8), "212121212", 9, 10},
    {"79", kAlways, "21212121", 8, 9},  // position 1 is 1, 2 or 9
    {"80 1002", kAlways, "21212", 9, 10},
    {"86 A8 1008", kAlways, "212121", 9, 10},
    {"94", kAlways, "121212121", 9, 10},
};
// Sets not named here keep the default final rule passed to Compile.
constexpr RuleRow kCrossSum10Rules[] = {
    {"21", kDigitSumMod10}, {"D7", kSumMod10}, {"E0", kMod10Plus7}, {"1001", kHalfDecade}, {"1002", kMod7},
};
// Tried before any weight row, in table order; the first guard that holds settles the result
// without a sum.
constexpr GuardRow kCrossSum10Guards[] = {
    {"08", Accounts(0, 59999), kMethodValid},
    {"78", Accounts(10000000, 9999999999), kMethodUntested},
    {"59", Accounts(0, 99999999), kMethodUntested},
    {"45", Positions(1, 1, 0, 0), kMethodUntested},
    {"45", Positions(5, 5, 1, 1), kMethodUntested},
    {"45", Positions(1, 2, 48, 48), kMethodUntested},
    {"79", Positions(1, 1, 0, 0), kMethodInvalid},
    // A1 knows only accounts of 8 or 10 significant digits.
    {"A1", Accounts(0, 9999999), kMethodInvalid},
    {"A1", Accounts(100000000, 999999999), kMethodInvalid},
};

// --- SchemeSum10: modulus 10, products summed; nine weights on positions 9 to 1.
constexpr WeightRow kSum10Weights[] = {
    {"01 A6 A9", kAlways, "371371371", 9, 10},
    {"03 A7", kAlways, "212121212", 9, 10},
    {"05 B5", kAlways, "731731731", 9, 10},
    {"12", kAlways, "137137137", 9, 10},
    {"18", kAlways, "397139713", 9, 10},
    {"22", kAlways, "313131313", 9, 10},
    {"43", kAlways, "123456789", 9, 10},
    {"80", kAlways, "212120000", 9, 10},
    {"92", kAlways, "371371000", 9, 10},
    {"98", kAlways, "317317300", 9, 10},
    {"A4", kAlways, "234567000", 9, 10},
};
// 80 ends in 7 - (S mod 10) mod 7 and A4 in the modulus 7 complement; every other set here uses
// kMod10.
constexpr RuleRow kSum10Rules[] = {{"80", kSevenMinus}, {"A4", kMod7}};
// Weight 3 on digit 7 adds 1 for set 22.
constexpr ProductRow kSum10Products[] = {{"22", kUnitsDigit}};

// --- SchemeSum11: modulus 11, products summed, remainder 1 makes the account invalid.
constexpr WeightRow kSum11Weights[] = {
    {"02", kAlways, "234567892", 9, 10},
    {"04 A2", kAlways, "234567234", 9, 10},
    {"07 B4", kAlways, "23456789A", 9, 10},
    {"14", kAlways, "234567", 9, 10},
    {"25", kAlways, "23456789", 9, 10},
    {"58", kAlways, "23456", 9, 10},
};

// --- SchemeLeft11: modulus 11 with the weights applied from the left.
constexpr WeightRow kLeft11Weights[] = {
    {"50", kAlways, "765432", 1, 7, Direction::kRightwards},
    {"64", kAlways, "9A5842", 1, 7, Direction::kRightwards},
    {"71", kAlways, "654321", 2, 10, Direction::kRightwards},
};
// 50 and 64 turn a computed 10 into 0, which is the plain kMod11 rule.
constexpr RuleRow kLeft11Rules[] = {{"50 64", kMod11}, {"71", kMod11TenIsOne}};

// --- SchemeMod11: modulus 11 with variants in modulus 7, 9 and 10.
constexpr WeightRow kMod11Weights[] = {
    {"06 16 56 95 99 A9 D2", kAlways, "234567234", 9, 10},
    {"10 11 A3 A5", kAlways, "23456789A", 9, 10},
    {"15", kAlways, "2345", 9, 10},
    {"19", kAlways, "234567891", 9, 10},
    {"20", kAlways, "234567893", 9, 10},
    {"23 91", kAlways, "234567", 6, 7},
    {"26", kAlways, "2345672", 7, 8},
    {"28 69", kAlways, "2345678", 7, 8},
    {"31", kAlways, "987654321", 9, 10},
    {"32 51 70 86 88 A8 1012", kAlways, "234567", 9, 10},
    {"33 84 87 1002 1003 1008 1010", kAlways, "23456", 9, 10},
    {"34", kAlways, "2485A97", 7, 8},
    {"35", kAlways, "23456789A", 9, 10},
    {"36", kAlways, "2485", 9, 10},
    {"37", kAlways, "2485A", 9, 10},
    {"38", kAlways, "2485A9", 9, 10},
    {"39", kAlways, "2485A97", 9, 10},
    {"40", kAlways, "2485A9736", 9, 10},
    {"42", kAlways, "23456789", 9, 10},
    {"44 A0", kAlways, "2485A000", 9, 10},
    {"46", kAlways, "23456", 7, 8},
    {"47", kAlways, "23456", 8, 9},
    {"48", kAlways, "234567", 8, 9},
    {"54", kAlways, "2345672", 9, 10},
    {"55", kAlways, "234567878", 9, 10},
    {"66", kAlways, "23456007", 9, 10},
    // 76 leaves out leading positions that hold 0 (sub-account forms of shorter accounts).
    {"76", Positions(2, 3, 0, 0), "2345", 7, 8},
    {"76", Positions(2, 2, 0, 0), "23456", 7, 8},
    {"76", kAlways, "234567", 7, 8},
    // No separate check digit: position 10 takes part in the sum.
    {"77", kAlways, "12345", 10, 0},
    {"1001", kAlways, "54345", 10, 0},
    {"85 90 1009", kAlways, "2345678", 9, 10},
    {"89", kAlways, "234567", 9, 10},
    // An account with a number in positions 1 to 4 carries its check digit in position 6 and
    // a sub-account number behind it; otherwise the account number sits in positions 5 to 10.
    {"93 1007", Positions(1, 4, 1, 9999), "23456", 5, 6},
    {"93 1007", kAlways, "23456", 9, 10},
    {"98", kAlways, "3173173", 9, 10},
    {"A4", kAlways, "234567000", 9, 10},
    {"C1", kAlways, "121212121", 9, 10},
    {"E4", kAlways, "234567892", 9, 10},
    {"1004", kAlways, "21212", 9, 10},
    {"1005", kAlways, "765432", 6, 7},
    {"1006", kAlways, "234056789A", 10, 7},
    {"1011", kAlways, "212121", 9, 10},
    {"1013", kAlways, "2485A9", 6, 7},
};
// 77 and 1001 need kZeroRemainder here, because their weight rows have check position 0 and
// MakeSum rejects that under any other rule.
constexpr RuleRow kMod11Rules[] = {
    {"11", kMod11OneIsNine},
    {"16 23", kMod11OneIsLeftDigit},
    {"66", kMod11ZeroIsOne},
    {"54", kMod11ZeroOrTenValid},
    {"56", kMod11NineBranch},
    {"31 76", kRemainder},
    {"35", kRemainderOrTwinDigits},
    {"77 1001", kZeroRemainder},
    {"C1", kMinusOneMod11},
    {"84 87 1002 1007 1008 1010 1011", kMod7},
    {"1003", kMod9},
    {"1004", kMod10},
};
// Weight 9 on digit 8 adds 7 + 2 = 9 for these sets.
constexpr ProductRow kMod11Products[] = {{"89 C1", kCrossSum}};
constexpr GuardRow kMod11Guards[] = {
    {"69", Accounts(930000000, 939999999), kMethodUntested},
    {"95", Accounts(0, 1999999), kMethodValid},
    {"95", Accounts(9000000, 25999999), kMethodValid},
    {"95", Accounts(396000000, 499999999), kMethodValid},
    {"95", Accounts(700000000, 799999999), kMethodValid},
    {"95", Accounts(910000000, 989999999), kMethodValid},
};

// ---------------------------------------------------------------------------------------------
// Compiling the tables into per-set spans of ready weighted sums (at compile time).

// Parameter sets: method numbers 0..248, then 1001..1013.
constexpr int kFirstNumberedSet = 1001;
constexpr int kLastNumberedSet = 1013;
// One key for each method number from 0 to kHighestMethodNumber, then 13 keys for sets 1001 to
// 1013.
constexpr int kSetKeys = kHighestMethodNumber + 1 + (kLastNumberedSet - kFirstNumberedSet + 1);

// 1001 maps to kHighestMethodNumber + 1 and 1013 to kHighestMethodNumber + 13. Any other number
// gives -1, which Run reports as kMethodUnknown.
constexpr int SetKey(int set) {
  if (set >= 0 && set <= kHighestMethodNumber) return set;
  if (set >= kFirstNumberedSet && set <= kLastNumberedSet) return kHighestMethodNumber + 1 + set - kFirstNumberedSet;
  return -1;
}

// Two-character names are method codes looked up through MethodNumberOf. Any other length is read
// as a decimal numbered set, which must lie in 1001..1013, so a method set is never named by its
// number. A throw here stops compilation, because the tables are compiled in constant expressions.
constexpr int SetKeyOfName(std::string_view name) {
  if (name.size() == 2) {
    const int number = MethodNumberOf(name);
    if (number < 0) throw "unknown set code";
    return number;
  }
  int number = 0;
  for (const char c : name) {
    if (!IsDigit(c)) throw "set numbers are decimal";
    number = number * 10 + (c - '0');
  }
  if (SetKey(number) < 0 || number <= kHighestMethodNumber) throw "unknown set number";
  return SetKey(number);
}

// The set keys named by a blank-separated list such as "00 08 A2 1001".
struct KeyList {
  // 24 names fit one row; the longest list above has 20.
  std::array<int, 24> keys{};
  std::size_t count = 0;
};
// Splits on blanks and skips repeated ones; an empty list yields no keys.
constexpr KeyList KeysOf(std::string_view sets) {
  KeyList list;
  std::size_t i = 0;
  while (i < sets.size()) {
    while (i < sets.size() && sets[i] == ' ') ++i;
    std::size_t j = i;
    while (j < sets.size() && sets[j] != ' ') ++j;
    if (j > i) {
      if (list.count == list.keys.size()) throw "too many sets in one row";
      list.keys[list.count++] = SetKeyOfName(sets.substr(i, j - i));
    }
    i = j;
  }
  return list;
}

// The rows and guards of all sets lie back to back, and sets[key] gives each set's first index and
// count. The uint8 fields suffice because the arrays hold 72 and 12 entries.
struct CompiledScheme {
  struct Row {
    DigitRange when;
    WeightedSum sum;
  };
  struct Guard {
    DigitRange range;
    int result;
  };
  struct Span {
    std::uint8_t rowFirst = 0;
    std::uint8_t rowCount = 0;
    std::uint8_t guardFirst = 0;
    std::uint8_t guardCount = 0;
  };
  std::array<Row, 72> rows{};
  std::array<Guard, 12> guards{};
  std::array<Span, kSetKeys> sets{};
};

// Lays the rows of every set out one after another, in table order, with the set's product
// kind and final rule already applied. Each row's set list is parsed once.
template <std::size_t W, std::size_t R, std::size_t P, std::size_t G>
constexpr CompiledScheme Compile(Product defaultProduct, FinalRule defaultRule, const WeightRow (&weights)[W],
                                 const RuleRow (&rules)[R], const ProductRow (&products)[P],
                                 const GuardRow (&guards)[G]) {
  CompiledScheme c;
  std::array<Product, kSetKeys> productOf{};
  std::array<FinalRule, kSetKeys> ruleOf{};
  // Every set starts with the scheme's defaults. The product and rule rows then overwrite them,
  // with a later row winning over an earlier one for the same set.
  for (std::size_t k = 0; k < kSetKeys; ++k) {
    productOf[k] = defaultProduct;
    ruleOf[k] = defaultRule;
  }
  for (const ProductRow& p : products) {
    const KeyList list = KeysOf(p.sets);
    for (std::size_t i = 0; i < list.count; ++i) productOf[static_cast<std::size_t>(list.keys[i])] = p.product;
  }
  for (const RuleRow& r : rules) {
    const KeyList list = KeysOf(r.sets);
    for (std::size_t i = 0; i < list.count; ++i) ruleOf[static_cast<std::size_t>(list.keys[i])] = r.rule;
  }

  // First pass: parses each row's set list once and counts rows and guards per key, so each span
  // can be sized before any row is placed.
  std::array<KeyList, W> weightKeys{};
  std::array<std::size_t, kSetKeys> rowCount{};
  for (std::size_t w = 0; w < W; ++w) {
    weightKeys[w] = KeysOf(weights[w].sets);
    for (std::size_t i = 0; i < weightKeys[w].count; ++i) ++rowCount[static_cast<std::size_t>(weightKeys[w].keys[i])];
  }
  std::array<KeyList, G> guardKeys{};
  std::array<std::size_t, kSetKeys> guardCount{};
  for (std::size_t g = 0; g < G; ++g) {
    guardKeys[g] = KeysOf(guards[g].sets);
    for (std::size_t i = 0; i < guardKeys[g].count; ++i) ++guardCount[static_cast<std::size_t>(guardKeys[g].keys[i])];
  }

  std::array<std::size_t, kSetKeys> rowCursor{};
  std::array<std::size_t, kSetKeys> guardCursor{};
  std::size_t rowsUsed = 0;
  std::size_t guardsUsed = 0;
  // Second pass: lays the spans out in key order, each starting where the previous one ended, and
  // the cursors keep each set's next free slot.
  for (std::size_t k = 0; k < kSetKeys; ++k) {
    // Rules, products or guards for a set without any weight row would never be used, so they stop
    // compilation.
    if (rowCount[k] == 0 && (guardCount[k] > 0 || productOf[k] != defaultProduct || ruleOf[k] != defaultRule))
      throw "a rule, product or guard names a set without weights";
    // Checked before the casts below, so the uint8 offsets and counts cannot wrap.
    if (rowsUsed + rowCount[k] > c.rows.size() || guardsUsed + guardCount[k] > c.guards.size()) throw "tables too small";
    c.sets[k] = {static_cast<std::uint8_t>(rowsUsed), static_cast<std::uint8_t>(rowCount[k]),
                 static_cast<std::uint8_t>(guardsUsed), static_cast<std::uint8_t>(guardCount[k])};
    rowCursor[k] = rowsUsed;
    guardCursor[k] = guardsUsed;
    rowsUsed += rowCount[k];
    guardsUsed += guardCount[k];
  }

  // Third pass: copies each row into every set it names, in table order. This keeps a set's
  // conditional rows ahead of its always row, which Run's first match depends on.
  for (std::size_t w = 0; w < W; ++w) {
    const WeightRow& row = weights[w];
    for (std::size_t i = 0; i < weightKeys[w].count; ++i) {
      const auto k = static_cast<std::size_t>(weightKeys[w].keys[i]);
      // MakeSum throws on weights that run off the account or on a weighted check position, which
      // stops compilation here.
      c.rows[rowCursor[k]++] = {row.when, MakeSum(row.weights, row.start, row.check, productOf[k], ruleOf[k], row.direction)};
    }
  }
  for (std::size_t k = 0; k < kSetKeys; ++k) {
    const CompiledScheme::Span& span = c.sets[k];
    // A set must end in a kAlways row, so Run always finds a row to evaluate.
    if (span.rowCount > 0 && c.rows[span.rowFirst + span.rowCount - 1u].when.from != 0)
      throw "the last row of a set must hold always";
  }
  for (std::size_t g = 0; g < G; ++g)
    for (std::size_t i = 0; i < guardKeys[g].count; ++i) {
      const auto k = static_cast<std::size_t>(guardKeys[g].keys[i]);
      c.guards[guardCursor[k]++] = {guards[g].range, guards[g].result};
    }
  return c;
}

// The empty set list names no set, so each of these rows changes nothing; they fill the table
// argument for a scheme that has no rule, product or guard rows.
constexpr RuleRow kNoRules[] = {{"", kMod10}};
constexpr ProductRow kNoProducts[] = {{"", kPlain}};
constexpr GuardRow kNoGuards[] = {{"", kAlways, 0}};

// Declared constexpr, so Compile runs during compilation and any throw in it becomes a compile
// error.
constexpr CompiledScheme kCrossSum10 =
    Compile(kCrossSum, kMod10, kCrossSum10Weights, kCrossSum10Rules, kNoProducts, kCrossSum10Guards);
constexpr CompiledScheme kSum10 = Compile(kPlain, kMod10, kSum10Weights, kSum10Rules, kSum10Products, kNoGuards);
constexpr CompiledScheme kSum11 = Compile(kPlain, kMod11Strict, kSum11Weights, kNoRules, kNoProducts, kNoGuards);
constexpr CompiledScheme kLeft11 = Compile(kPlain, kMod11, kLeft11Weights, kLeft11Rules, kNoProducts, kNoGuards);
constexpr CompiledScheme kMod11Scheme =
    Compile(kPlain, kMod11, kMod11Weights, kMod11Rules, kMod11Products, kMod11Guards);

// Unknown set numbers and sets without weight rows give kMethodUnknown. Otherwise the set's guards
// are tried first, then the first weight row whose condition holds is evaluated.
int Run(const CompiledScheme& scheme, int set, const AccountDigits& account) {
  const int key = SetKey(set);
  if (key < 0) return kMethodUnknown;
  const CompiledScheme::Span& span = scheme.sets[static_cast<std::size_t>(key)];
  if (span.rowCount == 0) return kMethodUnknown;
  for (std::size_t g = span.guardFirst; g < span.guardFirst + span.guardCount; ++g)
    if (Holds(scheme.guards[g].range, account)) return scheme.guards[g].result;
  for (std::size_t r = span.rowFirst; r < span.rowFirst + span.rowCount; ++r)
    if (Holds(scheme.rows[r].when, account)) return Evaluate(scheme.rows[r].sum, account);
  return kMethodUnknown;  // not reached: the last row of every set holds always
}

}  // namespace

// Each entry point runs its own compiled tables for the given set.
int SchemeCrossSum10(int set, const AccountDigits& account) { return Run(kCrossSum10, set, account); }
int SchemeSum10(int set, const AccountDigits& account) { return Run(kSum10, set, account); }
int SchemeSum11(int set, const AccountDigits& account) { return Run(kSum11, set, account); }
int SchemeLeft11(int set, const AccountDigits& account) { return Run(kLeft11, set, account); }
int SchemeMod11(int set, const AccountDigits& account) { return Run(kMod11Scheme, set, account); }

}  // namespace tessaro::checkdigit
