// checkdigit/account_digits: the 10-digit account form every method works on, held as digit
// values so that the schemes run without building texts. Positions count from the left,
// 1 to 10; position 10 is the last digit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro::checkdigit {

struct AccountDigits {
  std::array<std::uint8_t, 10> digit{};  // digit[0] is position 1

  constexpr int At(int position) const { return digit[static_cast<std::size_t>(position - 1)]; }
  constexpr void Set(int position, int value) {
    digit[static_cast<std::size_t>(position - 1)] = static_cast<std::uint8_t>(value);
  }
  // Positions `from` to `to` read as one decimal number.
  constexpr std::int64_t Number(int from, int to) const {
    std::int64_t v = 0;
    for (int p = from; p <= to; ++p) v = v * 10 + At(p);
    return v;
  }
  constexpr std::int64_t Value() const { return Number(1, 10); }
  // Number of leading zeros (10 for the all-zero account).
  constexpr int LeadingZeros() const {
    int z = 0;
    while (z < 10 && digit[static_cast<std::size_t>(z)] == 0) ++z;
    return z;
  }
  constexpr int Significant() const { return 10 - LeadingZeros(); }
  // The account with its first `places` positions removed and as many zeros appended: the
  // extended form of an account whose sub-account number was left off.
  constexpr AccountDigits Shifted(int places) const {
    AccountDigits s;
    for (int p = 1; p + places <= 10; ++p) s.Set(p, At(p + places));
    return s;
  }
  friend constexpr bool operator==(const AccountDigits&, const AccountDigits&) = default;
};

// The 10-digit form of any account text: its first 10 characters, trimmed, aligned right in
// 10 places, every non-digit (the filling included) read as 0.
AccountDigits AccountDigitsOf(std::string_view text);
// The first 10 digits of a text, all other characters left out, aligned right in 10 places.
AccountDigits DigitsOnlyOf(std::string_view text);
// The 10 digit characters of the account.
void WriteAccount(const AccountDigits& account, std::string& out);
std::string AccountText(const AccountDigits& account);

// The bank code as the methods read it: its digits only, the first 8 of them aligned right in
// 8 places, missing places 0. Positions 1 to 8.
struct BankDigits {
  std::array<std::uint8_t, 8> digit{};
  constexpr int At(int position) const { return digit[static_cast<std::size_t>(position - 1)]; }
};
BankDigits BankDigitsOf(std::string_view bankCode);

}  // namespace tessaro::checkdigit
