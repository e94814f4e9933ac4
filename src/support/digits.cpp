/*
 * Puts account numbers and bank codes into fixed-width digit forms, and checks German entries
 * without changing them. The fixed-width forms turn stray characters into zeros, while the entry
 * checks refuse them.
 */
#include "support/digits.hpp"

#include "support/text.hpp"

namespace tessaro {

namespace {

std::string AccountToWidth(std::string_view s, int width) {
  // Example: " 12 34" in 10 places is trimmed to "12 34", aligned to "     12 34", and then
  // becomes "0000012034", because the inner blank also turns into "0".
  std::string out = AlignStr(TrimStr(Cut(s, static_cast<std::size_t>(width))), width, 'R');
  for (char& c : out)
    if (!IsDigit(c)) c = '0';
  return out;
}

}  // namespace

std::string AccountTo10(std::string_view s) { return AccountToWidth(s, 10); }

std::string AccountTo11(std::string_view s) { return AccountToWidth(s, 11); }

bool IsBankCodeEntry(std::string_view entry) {
  const std::string_view t = TrimView(entry);
  return t.empty() || (t.size() <= 8 && IsDigits(t));
}

bool AccountEntryTo10(std::string_view entry, std::string& out) {
  std::string_view t = TrimView(entry);
  if (!t.empty() && !IsDigits(t)) return false;
  while (t.size() > 10 && t.front() == '0') t.remove_prefix(1);
  // Only zeros beyond the tenth place are dropped: "00001234567890" loses four and fits. An empty
  // entry becomes ten zeros.
  if (t.size() > 10) return false;
  out.assign(10 - t.size(), '0');
  out.append(t);
  return true;
}

std::string CutLeadingZeros(std::string_view s) {
  const std::string t = TrimStr(Cut(s, 35));
  std::size_t i = 0;
  while (i < t.size() && !(t[i] >= '1' && t[i] <= '9')) ++i;
  return t.substr(i);
}

std::string CutLeadingZerosPad5(std::string_view s) {
  std::string t = CutLeadingZeros(s);
  if (t.size() == 3 || t.size() == 4) t = std::string(5 - t.size(), '0') + t;
  return t;
}

std::string FormatBankCode(const CountryContext& ctx, std::string_view s) {
  const std::string_view cut = Cut(s, 10);
  if (ctx.homeCountry == kHomeAustria) return std::string(cut);
  // A short code is zero-filled on the left: "1234" becomes "000 012 34".
  const std::string code = BlankToZero(AlignStr(TrimStr(cut), 8, 'R'));
  return code.substr(0, 3) + ' ' + code.substr(3, 3) + ' ' + code.substr(6, 2);
}

}  // namespace tessaro
