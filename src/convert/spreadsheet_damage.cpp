#include "convert/spreadsheet_damage.hpp"

#include "support/chars.hpp"

namespace tessaro {

namespace {

// Skips the digits from `i` on; returns the index after them.
std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

bool IsDecimalMark(char c) { return c == ',' || c == '.'; }

}  // namespace

void DamageTally::Add(std::uint64_t line) {
  ++count;
  if (firstLines.size() < kLinesKept) firstLines.push_back(line);
}

bool DamageReport::any() const {
  for (const DamageTally& t : tallies)
    if (t.count != 0) return true;
  return false;
}

// Digits, an optional decimal part, an E, an optional sign and the exponent's digits: the way
// a spreadsheet shows a number too long for its column, with either decimal mark.
bool LooksScientific(std::string_view field) {
  const std::string_view s = TrimView(field);
  std::size_t i = SkipDigits(s, 0);
  if (i == 0) return false;
  if (i < s.size() && IsDecimalMark(s[i])) i = SkipDigits(s, i + 1);
  if (i == s.size() || (s[i] != 'E' && s[i] != 'e')) return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t exponent = i;
  i = SkipDigits(s, i);
  return i > exponent && i == s.size();
}

// Digits followed by a decimal mark and nothing but zeros: an integer a spreadsheet saved as a
// decimal number. A tail with other digits is not what a spreadsheet makes of a code.
bool HasDecimalTail(std::string_view field) {
  const std::string_view s = TrimView(field);
  const std::size_t i = SkipDigits(s, 0);
  if (i == 0 || i + 1 >= s.size() || !IsDecimalMark(s[i])) return false;
  for (std::size_t j = i + 1; j < s.size(); ++j)
    if (s[j] != '0') return false;
  return true;
}

// Nothing but digits, and more than the ten places an account has.
bool IsOverlongAccount(std::string_view field) {
  const std::string_view s = TrimView(field);
  return s.size() > 10 && SkipDigits(s, 0) == s.size();
}

void DamageReport::Inspect(std::uint64_t line, std::string_view bankCode, std::string_view account) {
  auto add = [&](SpreadsheetDamage kind) { tallies[static_cast<std::size_t>(kind)].Add(line); };
  if (LooksScientific(bankCode) || LooksScientific(account)) add(SpreadsheetDamage::kScientificNotation);
  if (HasDecimalTail(bankCode) || HasDecimalTail(account)) add(SpreadsheetDamage::kDecimalTail);
  if (IsOverlongAccount(account)) add(SpreadsheetDamage::kLongAccount);
}

void DamageReport::Append(const DamageReport& later) {
  for (std::size_t k = 0; k < kSpreadsheetDamageKinds; ++k) {
    DamageTally& t = tallies[k];
    const DamageTally& l = later.tallies[k];
    t.count += l.count;
    for (const std::uint64_t line : l.firstLines)
      if (t.firstLines.size() < DamageTally::kLinesKept) t.firstLines.push_back(line);
  }
}

const char* DamageKey(SpreadsheetDamage kind) {
  switch (kind) {
    case SpreadsheetDamage::kScientificNotation: return "scientific_notation";
    case SpreadsheetDamage::kDecimalTail: return "decimal_tail";
    case SpreadsheetDamage::kLongAccount: return "account_too_long";
  }
  return "";
}

}  // namespace tessaro
