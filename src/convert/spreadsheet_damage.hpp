// convert/spreadsheet_damage: recognises bank code and account fields that a spreadsheet
// program has spoilt on the way (a number shown in scientific notation, an integer saved with a
// decimal tail, an account grown beyond ten digits). The lines are converted as they are; the
// run only counts them so that the user hears about a damaged file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaro {

enum class SpreadsheetDamage : std::uint8_t {
  kScientificNotation,  // "1,23457E+09", "1.2E+9"
  kDecimalTail,         // "1234567890,00", "37040044.0"
  kLongAccount,         // an account of more than ten digits
};
inline constexpr std::size_t kSpreadsheetDamageKinds = 3;

// How many lines showed one kind of damage, and the first of them by line number.
struct DamageTally {
  static constexpr std::size_t kLinesKept = 5;
  std::uint64_t count = 0;
  std::vector<std::uint64_t> firstLines;  // at most kLinesKept, ascending

  void Add(std::uint64_t line);
};

// The tallies of one run, one per kind.
struct DamageReport {
  std::array<DamageTally, kSpreadsheetDamageKinds> tallies{};

  const DamageTally& of(SpreadsheetDamage kind) const { return tallies[static_cast<std::size_t>(kind)]; }
  bool any() const;
  // Looks at the bank code and account fields of line `line` (as they stand in the line,
  // untrimmed) and counts the line once for each kind of damage found in either field.
  void Inspect(std::uint64_t line, std::string_view bankCode, std::string_view account);
  // Adds the tallies of a later part of the same run (the parallel run's chunks, in order).
  void Append(const DamageReport& later);
};

// The tests behind the kinds, on one field (blanks at the ends do not count).
bool LooksScientific(std::string_view field);
bool HasDecimalTail(std::string_view field);
bool IsOverlongAccount(std::string_view field);

// The key of the kind in the conversion summaries: "scientific_notation", "decimal_tail",
// "account_too_long".
const char* DamageKey(SpreadsheetDamage kind);

}  // namespace tessaro
