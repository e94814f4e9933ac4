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
  std::array<std::uint8_t, kMaxDigits> d{};
  std::size_t size = 0;

  void push(std::uint8_t digit) {
    if (size < kMaxDigits) d[size++] = digit;
  }
  // Letters A..Z become two digits, digits stay, anything else is skipped.
  void add(char c) {
    if (IsDigit(c)) {
      push(static_cast<std::uint8_t>(c - '0'));
    } else if (IsUpperLetter(c)) {
      const int v = c - 55;
      push(static_cast<std::uint8_t>(v / 10));
      push(static_cast<std::uint8_t>(v % 10));
    }
  }
  void append(std::string_view text) {
    for (char c : text) add(c);
  }
};

// Remainder of the digits [first, size) followed by [0, first): the "move the first digits to
// the end" of the check without moving anything. Equal to the piecewise remainder, since that
// is the remainder of the whole number; 15 digits are gathered before each reduction
// (97 * 10^15 still fits 64 bits).
int RotatedMod97(const DigitBuffer& b, std::size_t first) {
  if (first > b.size) first = b.size;
  std::uint64_t v = 0;
  int pending = 0;
  auto feed = [&](std::uint8_t digit) {
    v = v * 10 + digit;
    if (++pending == 15) {
      v %= 97;
      pending = 0;
    }
  };
  for (std::size_t i = first; i < b.size; ++i) feed(b.d[i]);
  for (std::size_t i = 0; i < first; ++i) feed(b.d[i]);
  return static_cast<int>(v % 97);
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
  std::string out(b.size, '0');
  for (std::size_t i = 0; i < b.size; ++i) out[i] = static_cast<char>('0' + b.d[i]);
  return out;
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
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char u = static_cast<char>(UpperChar(static_cast<unsigned char>(text[i])));
    // Nothing but letters and digits can stand in an IBAN, and it begins with two letters.
    if (i < 2 ? !IsUpperLetter(u) : !IsUpperLetter(u) && !IsDigit(u)) return false;
    b.add(u);
  }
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

namespace {

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsWhiteSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsWhiteSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// `s` (at most `width` characters) aligned right in `width` places at `out`; the filling and
// every blank become "0", and with `digitsOnly` every other non-digit as well.
void PutRightAligned(char* out, std::size_t width, std::string_view s, bool digitsOnly) {
  const std::size_t fill = width - s.size();
  for (std::size_t i = 0; i < fill; ++i) out[i] = '0';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    out[fill + i] = (c == ' ' || (digitsOnly && !IsDigit(c))) ? '0' : c;
  }
}

}  // namespace

std::string BuildIban(const CountryContext& ctx, std::string_view bankCode, std::string_view account) {
  const bool austria = CountryProfile(ctx, 4);
  const std::size_t bankWidth = austria ? 5 : 8;
  const std::size_t acctWidth = austria ? 11 : 10;
  // The same forms as BlankToZero(AlignStr(TrimStr(...), width, 'R')) for the bank code and the
  // Austrian account and AccountTo10(TrimStr(...)) for the German account, built in place.
  const std::string_view bank = Cut(TrimView(Cut(bankCode, 8)), bankWidth);
  std::string_view acct = TrimView(Cut(account, 11));
  if (!austria) acct = TrimView(Cut(acct, 10));

  std::string iban(4 + bankWidth + acctWidth, '0');
  iban[0] = austria ? 'A' : 'D';
  iban[1] = austria ? 'T' : 'E';
  PutRightAligned(&iban[4], bankWidth, bank, false);
  PutRightAligned(&iban[4 + bankWidth], acctWidth, acct, !austria);

  // Check digits of country + "00" + BBAN: only letters A..Z and digits of the BBAN count. The
  // BBAN has at most 18 characters, so the 70-digit cut never applies here.
  std::uint64_t v = 0;
  int pending = 0;
  auto feed = [&](unsigned digit) {
    v = v * 10 + digit;
    if (++pending == 15) {
      v %= 97;
      pending = 0;
    }
  };
  auto feedChar = [&](char c) {
    if (IsDigit(c)) {
      feed(static_cast<unsigned>(c - '0'));
    } else if (IsUpperLetter(c)) {
      feed(static_cast<unsigned>(c - 55) / 10);
      feed(static_cast<unsigned>(c - 55) % 10);
    }
  };
  for (std::size_t i = 4; i < iban.size(); ++i) feedChar(iban[i]);
  feedChar(iban[0]);
  feedChar(iban[1]);
  feed(0);
  feed(0);
  const int cd = 98 - static_cast<int>(v % 97);
  iban[2] = static_cast<char>('0' + cd / 10);
  iban[3] = static_cast<char>('0' + cd % 10);
  return iban;
}

}  // namespace tessaro
