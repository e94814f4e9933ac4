#include "iban/iban.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "support/digits.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

constexpr std::size_t kMaxDigits = 70;

// The remainder modulo 97 of a digit sequence fed one digit at a time: every check here is
// built on it. 15 digits are gathered before each reduction (97 * 10^15 still fits 64 bits);
// that gives the remainder of the whole number, as the 9-digit pieces of the written rule do.
class Mod97Accumulator {
 public:
  void Feed(unsigned digit) {
    value_ = value_ * 10 + digit;
    if (++pending_ == 15) {
      value_ %= 97;
      pending_ = 0;
    }
  }
  // Letters A..Z count as two digits (10..35), digits as themselves; anything else is skipped.
  void FeedChar(char c) {
    if (IsDigit(c)) {
      Feed(static_cast<unsigned>(c - '0'));
    } else if (IsUpperLetter(c)) {
      Feed(static_cast<unsigned>(c - 55) / 10);
      Feed(static_cast<unsigned>(c - 55) % 10);
    }
  }
  int Remainder() const { return static_cast<int>(value_ % 97); }

 private:
  std::uint64_t value_ = 0;
  int pending_ = 0;
};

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
// the end" of the check without moving anything.
int RotatedMod97(const DigitBuffer& b, std::size_t first) {
  if (first > b.size) first = b.size;
  Mod97Accumulator m;
  for (std::size_t i = first; i < b.size; ++i) m.Feed(b.d[i]);
  for (std::size_t i = 0; i < first; ++i) m.Feed(b.d[i]);
  return m.Remainder();
}

// The first 40 characters of `text` that are not blanks: an IBAN may be printed in groups of
// four, and its print form must not push its last characters past the limit.
std::string_view FirstFortyWithoutBlanks(std::string_view text, std::array<char, 40>& buf) {
  std::size_t n = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if (n == buf.size()) break;
    buf[n++] = c;
  }
  return {buf.data(), n};
}

std::string TwoDigits(int v) {
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

int Mod97(std::string_view digits) {
  Mod97Accumulator m;
  // Only digit texts are handed in; any other character would count as 0.
  for (const char c : Cut(digits, kMaxDigits)) m.Feed(IsDigit(c) ? static_cast<unsigned>(c - '0') : 0);
  return m.Remainder();
}

std::string IbanDigits(std::string_view text) {
  DigitBuffer b;
  b.append(text);
  std::string out(b.size, '0');
  for (std::size_t i = 0; i < b.size; ++i) out[i] = static_cast<char>('0' + b.d[i]);
  return out;
}

bool IbanCheck(std::string_view iban) {
  std::array<char, 40> buf{};
  // Blanks removed, white space at the ends trimmed, letters raised.
  const std::string_view text = TrimView(FirstFortyWithoutBlanks(iban, buf));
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
  std::array<char, 40> kept{};
  std::array<char, 40> buf{};
  std::size_t n = 0;
  for (const char c : FirstFortyWithoutBlanks(text, kept))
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
  Mod97Accumulator m;
  for (std::size_t i = 4; i < iban.size(); ++i) m.FeedChar(iban[i]);
  m.FeedChar(iban[0]);
  m.FeedChar(iban[1]);
  m.Feed(0);
  m.Feed(0);
  const int cd = 98 - m.Remainder();
  iban[2] = static_cast<char>('0' + cd / 10);
  iban[3] = static_cast<char>('0' + cd % 10);
  return iban;
}

}  // namespace tessaro
