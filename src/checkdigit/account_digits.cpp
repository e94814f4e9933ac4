/*
 * Turns account and bank-code texts into right-aligned digit arrays and back; each array starts as
 * all zeros, so any place left unfilled reads as 0.
 */
#include "checkdigit/account_digits.hpp"

#include "support/chars.hpp"

namespace tessaro::checkdigit {

AccountDigits AccountDigitsOf(std::string_view text) {
  // Cutting to 10 before trimming keeps the offset within 0 to 10: "  123" gives the digits 1, 2,
  // 3 at positions 8 to 10.
  const std::string_view t = TrimView(text.substr(0, 10));
  AccountDigits a;
  const std::size_t offset = 10 - t.size();
  for (std::size_t i = 0; i < t.size(); ++i) a.digit[offset + i] = IsDigit(t[i]) ? static_cast<std::uint8_t>(t[i] - '0') : 0;
  return a;
}

AccountDigits DigitsOnlyOf(std::string_view text) {
  std::array<std::uint8_t, 10> found{};
  std::size_t count = 0;
  for (const char c : text) {
    // Separators are dropped before counting: "12-34" gives 1234 in positions 7 to 10.
    if (!IsDigit(c)) continue;
    found[count++] = static_cast<std::uint8_t>(c - '0');
    if (count == 10) break;
  }
  AccountDigits a;
  for (std::size_t i = 0; i < count; ++i) a.digit[10 - count + i] = found[i];
  return a;
}

void WriteAccount(const AccountDigits& account, std::string& out) {
  char text[10];
  for (std::size_t i = 0; i < 10; ++i) text[i] = static_cast<char>('0' + account.digit[i]);
  out.assign(text, 10);
}

std::string AccountText(const AccountDigits& account) {
  std::string out;
  WriteAccount(account, out);
  return out;
}

BankDigits BankDigitsOf(std::string_view bankCode) {
  std::array<std::uint8_t, 8> found{};
  std::size_t count = 0;
  for (const char c : bankCode) {
    if (!IsDigit(c)) continue;
    found[count++] = static_cast<std::uint8_t>(c - '0');
    if (count == 8) break;
  }
  BankDigits b;
  // With 5 digits found, they go to positions 4 to 8.
  for (std::size_t i = 0; i < count; ++i) b.digit[8 - count + i] = found[i];
  return b;
}

}  // namespace tessaro::checkdigit
