/*
 * Converts between two-character method codes and method numbers; each letter takes a block of 36
 * numbers starting at 100.
 */
#include "bankdir/method_code.hpp"

namespace tessaro {

namespace {

constexpr int kLetterBase = 100;
constexpr int kLetterStride = 36;
constexpr int kLetters = 5;  // A to E

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int MethodNumberFromCode(std::string_view code) {
  if (code.size() != 2 || !IsDigit(code[1])) return -1;
  const int d = code[1] - '0';
  if (IsDigit(code[0])) return (code[0] - '0') * 10 + d;
  const int k = code[0] - 'A';
  if (k < 0 || k >= kLetters) return -1;
  // Example: "C7" gives k = 2, so 100 + 72 + 7 = 179.
  return kLetterBase + kLetterStride * k + d;
}

std::string MethodCodeFromNumber(int number) {
  if (number >= 0 && number < kLetterBase) {
    return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
  }
  const int k = (number - kLetterBase) / kLetterStride;
  const int d = (number - kLetterBase) % kLetterStride;
  // The remainder check rejects numbers in the unused tail of each block: 110 gives k = 0, d = 10,
  // so "".
  if (number < kLetterBase || k >= kLetters || d > 9) return {};
  return {static_cast<char>('A' + k), static_cast<char>('0' + d)};
}

}  // namespace tessaro
