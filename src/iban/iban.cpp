#include "iban/iban.hpp"

#include <array>
#include <cstdint>

#include "support/digits.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

constexpr std::size_t kMaxDigits = 70;

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A digit text in a fixed buffer: the checks run without touching the heap.
struct DigitBuffer {
  std::array<char, kMaxDigits + 2> d{};
  std::size_t size = 0;

  void push(char c) {
    if (size < kMaxDigits) d[size++] = c;
  }
  void append(std::string_view text) {
    for (char c : text) {
      if (IsDigit(c)) {
        push(c);
      } else if (IsUpperLetter(c)) {
        const int v = c - 55;
        push(static_cast<char>('0' + v / 10));
        push(static_cast<char>('0' + v % 10));
      }
    }
  }
};

// Remainder of the digits [first, size) followed by [0, first): the "move the first digits to
// the end" of the check without moving anything. Equal to the piecewise remainder, since that
// is the remainder of the whole number.
int RotatedMod97(const DigitBuffer& b, std::size_t first) {
  if (first > b.size) first = b.size;
  std::uint32_t r = 0;
  for (std::size_t i = first; i < b.size; ++i) r = (r * 10 + static_cast<std::uint32_t>(b.d[i] - '0')) % 97;
  for (std::size_t i = 0; i < first; ++i) r = (r * 10 + static_cast<std::uint32_t>(b.d[i] - '0')) % 97;
  return static_cast<int>(r);
}

std::string TwoDigits(int v) {
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

int Mod97(std::string_view digits) {
  digits = Cut(digits, kMaxDigits);
  // Pieces of at most 9 digits: the remainder so far, written without leading zeros, is
  // followed by as many new digits as fill 9 places.
  auto number = [](std::string_view piece) -> std::uint32_t {
    std::uint32_t v = 0;
    for (char c : piece) {
      if (!IsDigit(c)) return 0;  // a piece that is not a number counts as 0
      v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return v;
  };
  std::uint32_t r = number(Cut(digits, 9)) % 97;
  std::string_view rest = digits.substr(digits.size() < 9 ? digits.size() : 9);
  while (!rest.empty()) {
    std::string t = std::to_string(r);
    const std::size_t take = std::min(9 - t.size(), rest.size());
    t.append(rest.substr(0, take));
    rest.remove_prefix(take);
    r = number(t) % 97;
  }
  return static_cast<int>(r);
}

std::string IbanDigits(std::string_view text) {
  DigitBuffer b;
  b.append(text);
  return std::string(b.d.data(), b.size);
}

bool IbanCheck(std::string_view iban) {
  iban = Cut(iban, 40);
  std::array<char, 40> buf{};
  std::size_t n = 0;
  // Blanks removed, white space at the ends trimmed, letters raised.
  for (char c : iban)
    if (c != ' ') buf[n++] = c;
  std::size_t begin = 0;
  while (begin < n && IsWhiteSpace(static_cast<unsigned char>(buf[begin]))) ++begin;
  while (n > begin && IsWhiteSpace(static_cast<unsigned char>(buf[n - 1]))) --n;
  const std::string_view text(buf.data() + begin, n - begin);
  if (text.size() <= 11) return false;

  DigitBuffer b;
  for (char c : text) {
    const char u = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
    // Nothing but letters and digits can stand in an IBAN.
    if (!IsUpperLetter(u) && !IsDigit(u)) return false;
    b.append(std::string_view(&u, 1));
  }
  if (!IsUpperLetter(static_cast<char>(UpperChar(static_cast<unsigned char>(text[0])))) ||
      !IsUpperLetter(static_cast<char>(UpperChar(static_cast<unsigned char>(text[1])))))
    return false;
  return RotatedMod97(b, 6) == 1;
}

std::string IbanCheckDigits(std::string_view text) {
  text = Cut(text, 40);
  std::array<char, 40> buf{};
  std::size_t n = 0;
  for (char c : text)
    if (IsUpperLetter(c) || IsDigit(c)) buf[n++] = c;
  const std::string_view t(buf.data(), n);
  if (t.size() < 2 || !IsUpperLetter(t[0]) || !IsUpperLetter(t[1])) return {};
  DigitBuffer b;
  b.append(t.substr(t.size() < 4 ? t.size() : 4));
  b.append(t.substr(0, 2));
  b.append("00");
  return TwoDigits(98 - RotatedMod97(b, 0));
}

std::string BuildIban(const CountryContext& ctx, std::string_view bankCode, std::string_view account) {
  bankCode = Cut(bankCode, 8);
  account = Cut(account, 11);
  std::string country;
  std::string bban;
  if (CountryProfile(ctx, 4)) {
    country = "AT";
    bban = BlankToZero(AlignStr(TrimStr(bankCode), 5, 'R'));
    bban += BlankToZero(AlignStr(TrimStr(account), 11, 'R'));
  } else {
    country = "DE";
    bban = BlankToZero(AlignStr(TrimStr(bankCode), 8, 'R'));
    bban += AccountTo10(TrimStr(account));
  }
  return country + IbanCheckDigits(country + "00" + bban) + bban;
}

}  // namespace tessaro
