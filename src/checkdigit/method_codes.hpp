// checkdigit/method_codes: method codes and method numbers. "00".."99" are 0..99; a letter
// "A".."E" (k = 0..4) followed by a digit d is 100 + 36 * k + d, with "E" ending at "E4".
// Parameter sets of the schemes are named by the same codes, or by numbers from 1001 up.
#pragma once

#include <string_view>

#include "support/chars.hpp"

namespace tessaro::checkdigit {

inline constexpr int kHighestMethodNumber = 248;  // "E4"

// The method number of a two-character code (letters in either case), -1 when there is none.
constexpr int MethodNumberOf(std::string_view code) {
  if (code.size() != 2) return -1;
  const char first = code[0];
  const char second = code[1];
  if (!IsDigit(second)) return -1;
  const int d = second - '0';
  if (IsDigit(first)) return (first - '0') * 10 + d;
  const char upper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : first;
  if (upper < 'A' || upper > 'E') return -1;
  const int k = upper - 'A';
  if (k == 4 && d > 4) return -1;
  return 100 + 36 * k + d;
}

// Writes the two-character code of `number` into out[0..1]; false when the number has none.
constexpr bool MethodCodeOf(int number, char out[2]) {
  if (number >= 0 && number <= 99) {
    out[0] = static_cast<char>('0' + number / 10);
    out[1] = static_cast<char>('0' + number % 10);
    return true;
  }
  if (number < 100 || number > kHighestMethodNumber) return false;
  const int k = (number - 100) / 36;
  const int d = (number - 100) % 36;
  if (d > 9 || (k == 4 && d > 4)) return false;
  out[0] = static_cast<char>('A' + k);
  out[1] = static_cast<char>('0' + d);
  return true;
}

// A method code known at compile time, for the method procedures and the parameter tables.
consteval int Code(std::string_view code) {
  const int number = MethodNumberOf(code);
  if (number < 0) throw "not a method code";
  return number;
}

}  // namespace tessaro::checkdigit
