/*
 * Checks and computes SEPA creditor identifier check digits. CiCheck removes blanks and drops the
 * business code at positions 5 to 7. It turns letters into two digits each through IbanDigits and
 * moves the first six digits, the country and its check digits, to the end. It then requires
 * remainder 1 modulo 97 and adds the per-country length rule from CiLengthOk. CiCheckDigits builds
 * its number from the part after position 7, followed by the country and "00".
 */
#include "iban/creditor_id.hpp"

#include <array>

#include "iban/iban.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

struct CiLength {
  const char* code;
  std::size_t length;
};

// Prescribed creditor identifier lengths; Belgium has its own rule.
constexpr std::array<CiLength, 29> kCiLengthTable = {{
    {"AT", 18}, {"EE", 20}, {"CY", 11}, {"FI", 11}, {"FR", 13}, {"DE", 18}, {"GR", 12}, {"IE", 13},
    {"CH", 18}, {"IT", 23}, {"LV", 18}, {"LU", 26}, {"MT", 17}, {"MC", 13}, {"NL", 19}, {"PT", 13},
    {"SM", 23}, {"SK", 18}, {"LI", 18}, {"SI", 15}, {"ES", 16}, {"HR", 18}, {"CZ", 12}, {"DK", 15},
    {"HU", 16}, {"LT", 16}, {"NO", 16}, {"SE", 17}, {"BE", 0},
}};

bool IsUpperAlnum(char c) { return IsUpperLetter(c) || IsDigit(c); }

}  // namespace

bool CiLengthOk(std::string_view text) {
  const std::string t = UpperStr(TrimStr(Cut(text, 30)));
  const std::size_t len = t.size();
  const std::string_view cc = Cut(t, 2);
  // For Belgium the length depends on the 11th character: 'D' requires 20, anything else 17, and
  // anything shorter than 11 fails.
  if (cc == "BE") {
    if (len < 11) return false;
    return t[10] == 'D' ? len == 20 : len == 17;
  }
  for (const CiLength& rule : kCiLengthTable)
    if (cc == rule.code) return len == rule.length;
  // A country without an entry in the table has no length rule, so it always passes.
  return true;
}

int CiCheck(std::string_view text) {
  const std::string t = TrimStr(DelChar(Cut(text, 40), ' '));
  if (t.empty()) return kCiValid;
  // The length is checked on this copy, taken before the business code is removed, so the three
  // characters count toward the length.
  const std::string copy(Cut(t, 35));
  std::string rest = t;
  if (rest.size() > 4) rest.erase(4, 3);  // positions 5 to 7: the business code
  int result = kCiValid;
  bool computable = true;
  for (char c : rest)
    if (!IsUpperAlnum(c)) computable = false;  // the dialog admits nothing else
  if (computable) {
    std::string d = IbanDigits(rest);
    // Example: "DE98ZZZ09999999999" becomes "DE9809999999999" and then "131498" followed by
    // "09999999999". The six leading digits, D=13, E=14, 9, 8, move behind the rest.
    const std::size_t move = d.size() < 6 ? d.size() : 6;
    d = d.substr(move) + d.substr(0, move);
    if (Mod97(d) != 1) result |= kCiBadCheckDigits;
  } else {
    result |= kCiBadCheckDigits;
  }
  if (!CiLengthOk(copy)) result |= kCiBadLength;
  return result;
}

std::string CiCheckDigits(std::string_view text) {
  std::string t;
  for (char c : Cut(text, 40))
    if (IsUpperAlnum(c)) t.push_back(c);
  if (t.size() < 2 || !IsUpperLetter(t[0]) || !IsUpperLetter(t[1])) return {};
  const std::string cc = t.substr(0, 2);
  std::string body = t.size() > 7 ? t.substr(7) : std::string();
  body += cc + "00";
  const int r = Mod97(IbanDigits(body));
  // r lies in 0..96, so v lies between 2 and 98 and always gives two digits.
  const int v = 98 - r;
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace tessaro
